#!/bin/sh
# Remakes the chained Ogg fixtures. Needs python3 and vorbis-tools. An Ogg
# chain is its links' files one after the other.
set -e
cd "$(dirname "$0")"
work=$(mktemp -d)
python3 - "$work" <<'PY'
import math, struct, sys
def tone(rate, channels, seconds, freq):
    out = bytearray()
    for i in range(int(rate * seconds)):
        for c in range(channels):
            out += struct.pack('<h', int(8000 * math.sin(2 * math.pi * (freq + c * 110) * i / rate)))
    return bytes(out)
open(sys.argv[1] + '/a.raw', 'wb').write(tone(22050, 1, 0.25, 440))
open(sys.argv[1] + '/b.raw', 'wb').write(tone(44100, 2, 0.25, 330))
open(sys.argv[1] + '/c.raw', 'wb').write(tone(22050, 1, 0.25, 550))
PY
oggenc -Q -r -C 1 -R 22050 -B 16 -q 0 "$work/a.raw" -o "$work/a.ogg"
oggenc -Q -r -C 2 -R 44100 -B 16 -q 0 "$work/b.raw" -o "$work/b.ogg"
oggenc -Q -r -C 1 -R 22050 -B 16 -q 0 "$work/c.raw" -o "$work/c.ogg"
cat "$work/a.ogg" "$work/b.ogg" > chain_format_change.ogg
cat "$work/a.ogg" "$work/c.ogg" > chain_same_format.ogg
oggdec -Q -R -o chain_same_format.raw chain_same_format.ogg
rm -r "$work"
