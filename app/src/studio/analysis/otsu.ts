// Otsu's threshold: the cut of a 64-bin histogram that best separates two classes.

const histogramBins = 64;

/**
 * The threshold, in the units of the values, that maximises the between-class
 * spread of a 64-bin histogram from 0 to the largest value; 0 for no values
 * or when no value is above 0. The first best cut wins.
 */
export function otsuThreshold(values: ArrayLike<number>): number {
  let largest = 0;
  for (let i = 0; i < values.length; i += 1) {
    largest = Math.max(largest, values[i]!);
  }
  if (values.length === 0 || largest <= 0) {
    return 0;
  }
  const counts = new Float64Array(histogramBins);
  for (let i = 0; i < values.length; i += 1) {
    const bin = Math.min(histogramBins - 1, Math.max(0, Math.floor((values[i]! / largest) * histogramBins)));
    counts[bin] = counts[bin]! + 1;
  }
  let weighted = 0;
  for (let h = 0; h < histogramBins; h += 1) {
    weighted += h * counts[h]!;
  }
  const total = values.length;
  let below = 0;
  let belowWeighted = 0;
  let best = -1;
  let kept = 0;
  for (let h = 0; h < histogramBins; h += 1) {
    below += counts[h]!;
    if (below === 0) {
      continue;
    }
    const above = total - below;
    if (above === 0) {
      break;
    }
    belowWeighted += h * counts[h]!;
    const difference = belowWeighted / below - (weighted - belowWeighted) / above;
    const between = below * above * difference * difference;
    if (between > best) {
      best = between;
      kept = h;
    }
  }
  return ((kept + 0.5) / histogramBins) * largest;
}
