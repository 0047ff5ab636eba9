// What pure modules may use beyond the language: the few objects that the
// page, a worker and Node all provide alike.

interface Console {
  error(...data: unknown[]): void;
  warn(...data: unknown[]): void;
  info(...data: unknown[]): void;
  log(...data: unknown[]): void;
}
declare var console: Console;

interface TextEncoder {
  encode(input?: string): Uint8Array;
}
declare var TextEncoder: { new (): TextEncoder };

interface TextDecoder {
  decode(input?: ArrayBufferView | ArrayBuffer, options?: { stream?: boolean }): string;
}
declare var TextDecoder: { new (label?: string, options?: { fatal?: boolean; ignoreBOM?: boolean }): TextDecoder };

// Web Crypto, as far as the assistant's key store uses it.
interface CryptoKey {
  readonly type: string;
}
interface SubtleCrypto {
  importKey(format: "raw", keyData: Uint8Array, algorithm: string, extractable: boolean, keyUsages: string[]): Promise<CryptoKey>;
  deriveKey(
    algorithm: { name: string; salt: Uint8Array; iterations: number; hash: string },
    baseKey: CryptoKey,
    derivedKeyType: { name: string; length: number },
    extractable: boolean,
    keyUsages: string[],
  ): Promise<CryptoKey>;
  encrypt(algorithm: { name: string; iv: Uint8Array }, key: CryptoKey, data: Uint8Array): Promise<ArrayBuffer>;
  decrypt(algorithm: { name: string; iv: Uint8Array }, key: CryptoKey, data: Uint8Array): Promise<ArrayBuffer>;
}
interface Crypto {
  readonly subtle: SubtleCrypto;
  getRandomValues<T extends Uint8Array>(array: T): T;
}
declare var crypto: Crypto;
declare function btoa(data: string): string;
declare function atob(data: string): string;
