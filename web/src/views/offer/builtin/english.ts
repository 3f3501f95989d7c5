const GREETING = "{if guest}Dear {guest},{else}Hello,{end}";

const COSTS = `{prices}

{if discount}{discount}
{end}{extras}`;

export const english = {
  warm: `${GREETING}

Thank you for your enquiry – we are delighted that you are planning a visit to {city}! Here is what we can offer you:

*{rooms}*
{stay}
{nights}, {people}

${COSTS}

*Total: {total}*

{limited}

This offer is valid until {valid until}. Just send us a short reply and we will make the reservation for you.

Warm regards,
{hotel}`,

  short: `{if guest}Hi {guest}!{else}Hi!{end} 👋 Here is what we can offer:

🛏️ {rooms}
📅 {stay} ({nights}){if discount}
{discount}{end}{if extras}
{extras}{end}
*Total: {total}*

{if limited}{limited} {end}Shall we book it for you?
{hotel}`,

  formal: `{if guest}Dear {guest},{else}Dear Sir or Madam,{end}

Thank you for your enquiry and your interest in staying with us. We are pleased to make you the following offer for your visit to {city}:

Arrival: {arrival}
Departure: {departure}
Length of stay: {nights}
Party: {people}
Accommodation: {rooms}

${COSTS}

*Total price: {total}*

{limited}

This offer is valid until {valid until}, subject to availability. To make a firm reservation, simply reply to this message. Please do not hesitate to contact us with any questions.

{if guest}Yours sincerely,{else}Yours faithfully,{end}
{hotel}`,

  lastminute: `${GREETING}

{if arrival today}You are welcome to arrive today{else}{if last minute}You are welcome to arrive tomorrow{else}Short notice is no problem{end}{end} – here is our offer:

*{rooms}*
{stay}
{nights}, {people}

${COSTS}

*Total: {total}*

{limited}

Just tell us roughly when you will arrive and we will have everything ready.

See you soon!
{hotel}`,

  long: `${GREETING}

How lovely that you would like to spend {if long stay}a longer stay{else}some time{end} in {city}. For {nights} with us we can offer you:

*{rooms}* for {people}
{stay}

Price per night: {price per night}
Room price for the whole stay: {room price}{if discount}
{discount}{end}{if extras}

{extras}{end}

*Total: {total}*

{limited}

Do let us know what would make you feel at home. This offer is valid until {valid until}.

Warm regards,
{hotel}`,

  group: `${GREETING}

Thank you for your enquiry – how nice that you are travelling to {city} together! For {people} we suggest:

*{rooms}*
{stay} ({nights})

${COSTS}

*Total for everyone: {total}*

{limited}

{if several rooms}We will do our best to keep your {room count} rooms close together. {end}If children are coming along, please tell us their ages. This offer is valid until {valid until}.

Warm regards,
{hotel}`,

  followup: `${GREETING}

We wanted to ask whether you are still planning your trip to {city}. Here is our offer at today’s prices:

*{rooms}*
{stay}
{nights}, {people}{if discount}
{discount}{end}{if extras}
{extras}{end}

*Total: {total}*

{limited}

It is valid until {valid until}. If your plans have changed, we will gladly look at other dates for you.

Warm regards,
{hotel}`,

  confirm: `${GREETING}

Thank you for your booking, which we are pleased to confirm:

*{rooms}*
Arrival: {arrival}
Departure: {departure}
{nights}, {people}

${COSTS}

*Total: {total}*

Please check these details and let us know roughly when you expect to arrive. Have a good journey to {city} – we look forward to welcoming you!

Warm regards,
{hotel}`,
};
