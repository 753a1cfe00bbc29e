#pragma once
// Recognising image files by their first bytes, the BMP, TIFF and TGA readers
// of the generic image, and its BMP writer.
#include <cstddef>
#include <cstdint>
#include <vector>

class QMGenericDibImpl;

enum class ImageFormat { kBmp = 0, kTiff = 1, kQm = 2, kQ2 = 3, kTga = 4, kTgaRunLength = 5, kUnknown = 6 };

ImageFormat DetectImageFormat(const uint8_t* bytes, size_t size);

// Each reader fills the image and marks it valid, or writes one line to the
// debug output and leaves it invalid and empty.
bool ReadBmp(QMGenericDibImpl& image, const uint8_t* bytes, size_t size);
bool ReadTiff(QMGenericDibImpl& image, const uint8_t* bytes, size_t size);
bool ReadTga(QMGenericDibImpl& image, const uint8_t* bytes, size_t size);
// Decodes the packets into an uncompressed copy that becomes the image's own
// source, then reads that copy.
bool ReadRunLengthTga(QMGenericDibImpl& image, const uint8_t* bytes, size_t size);

// The BMP file of an image: 58-byte header, then its rows top row first.
std::vector<uint8_t> EncodeBmp(const QMGenericDibImpl& image);
