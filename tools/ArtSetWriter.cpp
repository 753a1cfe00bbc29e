/*
 * Builds an art set in memory and saves byte vectors to disk. Entries, frames and images each get
 * a table of zeroed offsets first, and each slot is patched with the position from the start of
 * the data just before its item is written, so sizes needn't be known ahead.
 */
#include "tools/ArtSetWriter.h"

#include <cstdio>

#include "framework/ByteWriter.h"

std::vector<uint8_t> WriteArtSet(const std::vector<ArtSetWriterEntry>& entries) {
  ByteWriter out;
  out.FixedString("Solvantis art set", 84);
  out.U32(static_cast<uint32_t>(entries.size()));
  const size_t entryTable = out.Size();
  out.Zeros(4 * entries.size());
  for (size_t e = 0; e < entries.size(); ++e) {
    const ArtSetWriterEntry& entry = entries[e];
    out.PatchU32(entryTable + 4 * e, static_cast<uint32_t>(out.Size()));
    out.FixedString(entry.name, 64);
    out.I32(static_cast<int32_t>(entry.frames.size()));
    const size_t frameTable = out.Size();
    out.Zeros(4 * entry.frames.size());
    for (size_t f = 0; f < entry.frames.size(); ++f) {
      const ArtSetWriterFrame& frame = entry.frames[f];
      out.PatchU32(frameTable + 4 * f, static_cast<uint32_t>(out.Size()));
      for (int32_t v : frame.hitBox) out.I32(v);
      out.F32(frame.time);
      out.I32(static_cast<int32_t>(frame.images.size()));
      out.U32(frame.hitMode);
      const size_t imageTable = out.Size();
      out.Zeros(4 * frame.images.size());
      for (size_t i = 0; i < frame.images.size(); ++i) {
        const ArtSetWriterImage& image = frame.images[i];
        out.PatchU32(imageTable + 4 * i, static_cast<uint32_t>(out.Size()));
        for (int32_t v : image.used) out.I32(v);
        out.I32(image.x);
        out.I32(image.y);
        // The offset is taken before its own four bytes are written, hence the 4: a field at 200
        // holds 204.
        out.U32(static_cast<uint32_t>(out.Size() + 4));  // the picture block follows
        out.Zeros(64);
        out.Bytes(image.qm.data(), image.qm.size());
      }
    }
  }
  return out.Take();
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // The file is closed even after a short write, and a failing close also counts as failure
  // because buffered data may be lost there.
  return std::fclose(file) == 0 && written;
}
