// The streamed chat call that the chat panel and the editor actions share.

import { aiChatStream, channel, errorText } from "../../backend";
import type { ChatRequest } from "./model";

/**
 * Streams a reply: each piece goes to `onPiece` as it arrives, all of them
 * before the promise settles. Rejects with the back end's failure text.
 */
export async function streamAiChat(request: ChatRequest, onPiece: (piece: string) => void): Promise<void> {
  try {
    await aiChatStream({ ...request, onChunk: channel<string>(onPiece) });
  } catch (error) {
    throw errorText(error);
  }
}
