export const CHANNELS = [
  { value: "whatsapp", label: "WhatsApp" },
  { value: "email", label: "E-Mail" },
  { value: "sms", label: "SMS" },
] as const;
export type Channel = (typeof CHANNELS)[number]["value"];

type Replacement = readonly [pattern: RegExp, replacement: string];

/** Only WhatsApp turns *stars* and _underscores_ into bold and italics. */
const WITHOUT_EMPHASIS: Replacement[] = [
  [/\*([^*\n]+)\*/g, "$1"],
  [/(^|[\s(])_([^_\n]+)_(?=$|[\s).,!?:;])/gm, "$1$2"],
];

/** One typographic character would switch the whole SMS to an alphabet with less than half the room. */
const PLAIN_CHARACTERS: Replacement[] = [
  [/[\u{1F300}-\u{1FAFF}\u{2600}-\u{27BF}]\uFE0F? ?/gu, ""],
  [/[•–—−]/g, "-"],
  [/\p{Space_Separator}/gu, " "],
  [/[„“”«»]/g, '"'],
  [/[‘’‚]/g, "'"],
  [/…/g, "..."],
  [/×/g, "x"],
];

const TIDY_LINES: Replacement[] = [
  [/[ \t]+$/gm, ""],
  [/\n{3,}/g, "\n\n"],
];

const REPLACEMENTS: Record<Channel, Replacement[]> = {
  whatsapp: TIDY_LINES,
  email: [...WITHOUT_EMPHASIS, ...TIDY_LINES],
  sms: [...WITHOUT_EMPHASIS, ...PLAIN_CHARACTERS, ...TIDY_LINES],
};

/** The text as the channel can carry it, without the gaps that dropped conditions leave. */
export function adaptToChannel(text: string, channel: Channel): string {
  return REPLACEMENTS[channel]
    .reduce((adapted, [pattern, replacement]) => adapted.replace(pattern, replacement), text)
    .trim();
}
