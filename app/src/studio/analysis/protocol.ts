// The messages between the page and the analysis worker. The page sends one
// request per recording, its samples transferred; the worker answers with
// progress reports and then one result or one failure, under the request's id.

import type { RecordingAnalysis, RecordingOptions } from "./recording";
import type { TranscriptionRequest, TranscriptionResult } from "./transcribe";

/** Transcribe the recording into a notation block. */
export interface TranscribeJob {
  kind: "transcribe";
  request: TranscriptionRequest;
}

/** Track the recording's pitch and find its Sa (and raga when asked). */
export interface AnalyseJob {
  kind: "analyse";
  options: RecordingOptions;
}

/** The work a request asks for. */
export type AnalysisJob = TranscribeJob | AnalyseJob;

/** What each kind of job answers. */
export interface AnalysisResults {
  transcribe: TranscriptionResult;
  analyse: RecordingAnalysis;
}

/** Page → worker: one recording to analyse. */
export interface AnalysisRequestMessage {
  /** Chosen by the page; every reply carries it. */
  id: number;
  /** 16 kHz mono samples. */
  samples: Float32Array;
  job: AnalysisJob;
}

/** Worker → page: how far the request is, 0..1. */
export interface AnalysisProgressMessage {
  id: number;
  kind: "progress";
  fraction: number;
}

/** Worker → page: the request's result, told apart by the kind of job. */
export type AnalysisDoneMessage = {
  [K in AnalysisJob["kind"]]: { id: number; kind: "done"; job: K; result: AnalysisResults[K] };
}[AnalysisJob["kind"]];

/** Worker → page: the request failed with a message a user can read. */
export interface AnalysisFailedMessage {
  id: number;
  kind: "failed";
  message: string;
}

/** Every message the worker sends. */
export type AnalysisReplyMessage = AnalysisProgressMessage | AnalysisDoneMessage | AnalysisFailedMessage;

/** Progress is reported in steps of at least this share, so that messages stay few. */
export const progressStep = 0.01;

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null;
}

function isJob(value: unknown): value is AnalysisJob {
  if (!isRecord(value)) {
    return false;
  }
  if (value.kind === "transcribe" && isRecord(value.request)) {
    const request = value.request;
    return typeof request.sa === "number" && typeof request.ragaName === "string"
      && typeof request.talaName === "string" && typeof request.bpm === "number";
  }
  if (value.kind === "analyse" && isRecord(value.options)) {
    return typeof value.options.sa === "number" && typeof value.options.raga === "boolean";
  }
  return false;
}

/** The request in a message the worker received, or undefined when the message is not one. */
export function readRequestMessage(data: unknown): AnalysisRequestMessage | undefined {
  if (isRecord(data) && typeof data.id === "number" && data.samples instanceof Float32Array && isJob(data.job)) {
    return { id: data.id, samples: data.samples, job: data.job };
  }
  return undefined;
}

/** The reply in a message the page received, or undefined when the message is not one. */
export function readReplyMessage(data: unknown): AnalysisReplyMessage | undefined {
  if (!isRecord(data) || typeof data.id !== "number") {
    return undefined;
  }
  if (data.kind === "progress" && typeof data.fraction === "number") {
    return data as unknown as AnalysisProgressMessage;
  }
  if (data.kind === "done" && (data.job === "transcribe" || data.job === "analyse") && isRecord(data.result)) {
    return data as unknown as AnalysisDoneMessage;
  }
  if (data.kind === "failed" && typeof data.message === "string") {
    return data as unknown as AnalysisFailedMessage;
  }
  return undefined;
}
