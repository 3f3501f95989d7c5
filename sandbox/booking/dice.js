function mix(state, value) {
  let hash = Math.imul(state ^ value, 0x9e3779b1) + 0x7f4a7c15;
  hash = Math.imul(hash ^ (hash >>> 16), 0x85ebca6b);
  hash = Math.imul(hash ^ (hash >>> 13), 0xc2b2ae35);
  return (hash ^ (hash >>> 16)) >>> 0;
}

/** Chance that repeats: the same whole numbers give the same throws, whatever was asked before. */
export class Dice {
  #state;

  constructor(...numbers) {
    this.#state = numbers.reduce(mix, 0);
  }

  /** From `low` up to but not including `high`. */
  between(low, high) {
    this.#state = mix(this.#state, 1);
    return low + ((high - low) * this.#state) / 2 ** 32;
  }

  chance(probability) {
    return this.between(0, 1) < probability;
  }

  /** A repeated item is that much more likely. */
  pick(items) {
    return items[Math.floor(this.between(0, items.length))];
  }
}
