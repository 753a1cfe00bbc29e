#pragma once
// Our writer of the game's streamed sounds: 16-bit mono samples encoded as
// one Ogg Vorbis stream with libvorbisenc. The stream's serial number is
// fixed, so the same samples always give the same bytes.
#include <cstdint>
#include <vector>

// Empty when the encoder refuses the rate.
std::vector<uint8_t> WriteMonoOgg(const std::vector<int16_t>& samples, uint32_t rate);
