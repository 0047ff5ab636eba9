"""Reads MIDI files with mido and prints what a player would hear, as JSON.

For each file named on the command line: its type, ticks per beat, tempo
(microseconds per quarter) and its notes as [key, start tick, length in
ticks, velocity], in the order they start.
"""
import json
import sys

import mido

result = {}
for path in sys.argv[1:]:
    midi = mido.MidiFile(path)
    notes, sounding, tempo, now = [], {}, None, 0
    for message in midi.tracks[0]:
        now += message.time
        if message.type == "set_tempo":
            tempo = message.tempo
        elif message.type == "note_on" and message.velocity > 0:
            sounding[message.note] = (now, message.velocity)
        elif message.type in ("note_off", "note_on"):
            start, velocity = sounding.pop(message.note)
            notes.append([message.note, start, now - start, velocity])
    result[path] = {
        "type": midi.type,
        "tracks": len(midi.tracks),
        "ticksPerBeat": midi.ticks_per_beat,
        "tempo": tempo,
        "notes": notes,
        "open": len(sounding),
    }
json.dump(result, sys.stdout)
