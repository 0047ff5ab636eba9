// The radix-2 FFT every spectrum of the analyses is computed with.

/**
 * Transforms two arrays of equal power-of-two length in place: the forward,
 * unscaled, iterative decimation-in-time transform. Each stage advances its
 * twiddle factor by one complex multiplication per butterfly instead of
 * reading a table.
 */
export function fftInPlace(re: Float64Array, im: Float64Array): void {
  const n = re.length;
  for (let i = 1, j = 0; i < n; i += 1) {
    let bit = n >> 1;
    while (j & bit) {
      j ^= bit;
      bit >>= 1;
    }
    j |= bit;
    if (i < j) {
      const tr = re[i]!;
      re[i] = re[j]!;
      re[j] = tr;
      const ti = im[i]!;
      im[i] = im[j]!;
      im[j] = ti;
    }
  }
  for (let length = 2; length <= n; length <<= 1) {
    const angle = (-2 * Math.PI) / length;
    const stepRe = Math.cos(angle);
    const stepIm = Math.sin(angle);
    const half = length >> 1;
    // Every block starts its twiddle at (1, 0) and advances it the same way,
    // so the factor of butterfly h is the same in every block: computing it
    // once per h and visiting the blocks inside gives the very same numbers.
    let wRe = 1;
    let wIm = 0;
    for (let h = 0; h < half; h += 1) {
      for (let u = h; u < n; u += length) {
        const d = u + half;
        const xRe = re[d]!;
        const xIm = im[d]!;
        const tRe = xRe * wRe - xIm * wIm;
        const tIm = xRe * wIm + xIm * wRe;
        const uRe = re[u]!;
        const uIm = im[u]!;
        re[d] = uRe - tRe;
        im[d] = uIm - tIm;
        re[u] = uRe + tRe;
        im[u] = uIm + tIm;
      }
      const nextRe = wRe * stepRe - wIm * stepIm;
      wIm = wRe * stepIm + wIm * stepRe;
      wRe = nextRe;
    }
  }
}
