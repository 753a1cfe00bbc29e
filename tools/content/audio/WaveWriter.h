#pragma once
// Our writer of the game's WAV files: the canonical 44-byte RIFF header and
// PCM sample bytes.
#include <cstdint>
#include <vector>

// sampleBytes are whole blocks of channels x bits / 8 bytes.
std::vector<uint8_t> WriteWave(uint16_t channels, uint16_t bits, uint32_t rate, const std::vector<uint8_t>& sampleBytes);
// 16-bit mono, the form of the game's sounds.
std::vector<uint8_t> WriteMonoWave(const std::vector<int16_t>& samples, uint32_t rate);
