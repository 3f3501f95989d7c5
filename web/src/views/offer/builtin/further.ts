interface WarmWording {
  opening: string;
  party: string;
  total: string;
  closing: string;
}

const warm = ({ opening, party, total, closing }: WarmWording) => `${opening}

*{rooms}*
{stay}
${party}

{prices}

{if discount}{discount}
{end}{extras}

*${total}*

{limited}

${closing}
{hotel}`;

/** The warm template by language code. The town is not named: its English name would jar in these. */
export const furtherWarm = {
  fr: warm({
    opening:
      "{if guest}Bonjour {guest},{else}Bonjour,{end}\n\nMerci beaucoup pour votre demande. Nous serions ravis de vous accueillir et avons le plaisir de vous proposer\u00a0:",
    party: "{nights}, {people}",
    total: "Total\u00a0: {total}",
    closing:
      "Cette offre est valable jusqu’au {valid until}. Une simple réponse suffit pour que nous fassions votre réservation.\n\nBien cordialement,",
  }),
  it: warm({
    opening:
      "{if guest}Gentile {guest},{else}Buongiorno,{end}\n\ngrazie per la Sua richiesta. Saremo lieti di ospitarLa e Le proponiamo volentieri:",
    party: "{nights}, {people}",
    total: "Totale: {total}",
    closing:
      "L’offerta è valida fino a {valid until}. Basta una breve risposta e penseremo noi alla prenotazione.\n\nCordiali saluti,",
  }),
  es: warm({
    opening:
      "{if guest}Hola, {guest}:{else}Hola:{end}\n\nMuchas gracias por su consulta. Nos encantaría recibirle y con mucho gusto le ofrecemos:",
    party: "{nights}, {people}",
    total: "Total: {total}",
    closing:
      "La oferta es válida hasta el {valid until}. Basta con una breve respuesta y haremos su reserva.\n\nUn cordial saludo,",
  }),
  nl: warm({
    opening:
      "{if guest}Beste {guest},{else}Goedendag,{end}\n\nHartelijk dank voor uw aanvraag. Wij verwelkomen u graag en kunnen u het volgende aanbieden:",
    party: "{nights}, {people}",
    total: "Totaal: {total}",
    closing:
      "Dit aanbod is geldig tot en met {valid until}. Een kort berichtje is genoeg, dan reserveren wij voor u.\n\nMet hartelijke groet,",
  }),
  pt: warm({
    opening:
      "{if guest}Olá, {guest},{else}Olá,{end}\n\nAgradecemos o seu pedido. Será um prazer contar com a sua visita. Esta é a nossa proposta:",
    party: "{nights}, {people}",
    total: "Total: {total}",
    closing:
      "A proposta é válida até {valid until}. Basta uma breve resposta e faremos a sua reserva.\n\nCom os melhores cumprimentos,",
  }),
  pl: warm({
    opening:
      "{if guest}Dzień dobry, {guest}!{else}Dzień dobry!{end}\n\nDziękujemy za zapytanie. Będzie nam bardzo miło Państwa gościć. Oto nasza oferta:",
    party: "{nights}, {people}",
    total: "Razem: {total}",
    closing:
      "Oferta ważna do: {valid until}. Wystarczy krótka odpowiedź, a dokonamy dla Państwa rezerwacji.\n\nZ serdecznymi pozdrowieniami",
  }),
  cs: warm({
    opening:
      "{if guest}Dobrý den, {guest},{else}Dobrý den,{end}\n\nděkujeme za Vaši poptávku. Rádi Vás u nás přivítáme. Zde je naše nabídka:",
    party: "{nights}, {people}",
    total: "Celková cena: {total}",
    closing:
      "Nabídka platí do {valid until}. Stačí krátká odpověď a pobyt Vám zarezervujeme.\n\nSe srdečným pozdravem",
  }),
  hu: warm({
    opening:
      "{if guest}Kedves {guest}!{else}Kedves Vendégünk!{end}\n\nKöszönjük érdeklődését. Örömmel látjuk vendégül, és a következőt ajánljuk Önnek:",
    party: "{nights}, {people}",
    total: "Végösszeg: {total}",
    closing:
      "Az ajánlat érvényessége: {valid until}\nElég egy rövid válasz, és lefoglaljuk Önnek a szállást.\n\nSzívélyes üdvözlettel:",
  }),
  ru: warm({
    opening:
      "{if guest}Здравствуйте, {guest}!{else}Здравствуйте!{end}\n\nБлагодарим Вас за запрос. Мы будем рады принять Вас и с удовольствием предлагаем:",
    party: "{nights}, {people}",
    total: "Итого: {total}",
    closing:
      "Предложение действует до: {valid until}\nДостаточно короткого ответа, и мы оформим бронирование.\n\nС наилучшими пожеланиями,",
  }),
  zh: warm({
    opening:
      "{if guest}{guest}，您好！{else}您好！{end}\n\n感谢您的咨询，我们期待您的光临。以下是我们为您准备的报价：",
    party: "{nights}，{people}",
    total: "总计：{total}",
    closing: "本报价有效期至{valid until}。您只需简短回复，我们即可为您预订。\n\n祝好！",
  }),
  ja: warm({
    opening:
      "{if guest}{guest} 様{else}お客様{end}\n\nお問い合わせいただき、誠にありがとうございます。下記のとおりご案内申し上げます。",
    party: "{nights}、{people}",
    total: "合計：{total}",
    closing:
      "このお見積もりは{valid until}まで有効です。ご返信いただければ、ご予約を承ります。\n\nお越しを心よりお待ちしております。",
  }),
};
