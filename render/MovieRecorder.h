#pragma once
// The movie recorder: frames of the movie mode appended to one AVI file, one
// recording at a time for the whole process.
#include <cstdint>
#include <vector>

struct CpuSurface;

// A device-independent bitmap as the movie mode hands it over: its header
// values, its palette and its rows.
struct DibSectionInfo {
  int32_t width = 0;
  int32_t height = 0;  // negative for rows top down
  uint16_t bitCount = 0;
  std::vector<uint32_t> palette;  // colours used
  const void* bits = nullptr;
  uint32_t imageSize = 0;
};

// Starts a recording in `fileName` (a confined path) on the first call and
// appends the frame; later calls append, whatever name they give. False
// when no recording could be started (a zero or negative rate is refused).
bool RecordMovieFrame(const char* fileName, int framesPerSecond, const DibSectionInfo& bitmap);
// RecordMovieFrame of a locked frame (16, 24 or 32 bits per pixel), stored
// as 32-bit rows bottom row first as movie players read them; false for a
// frame without pixels or of another depth.
bool RecordMovieSurface(const char* fileName, int framesPerSecond, const CpuSurface& frame);
// Appends one key frame while a recording is open; a failed write closes it.
void WriteMovieFrame(const DibSectionInfo& bitmap);
// Finishes the open recording (index and sizes written); the movie mode
// calls it when it ends, and the process's end does it for a recording left open.
void CloseMovieRecording();
bool IsMovieRecording();
