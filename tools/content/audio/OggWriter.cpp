/*
 * Encodes 16-bit mono samples into an Ogg Vorbis stream held in memory. Samples pass through
 * Vorbis analysis into packets, packets into the Ogg stream, and finished pages into one byte
 * vector. The calls must run in order: Open, Encode for each block, one empty Encode, then Take.
 */
#include "tools/content/audio/OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace {

constexpr float kQuality = 0.2f;
constexpr int kSerial = 0x534F4C56;  // "SOLV"
constexpr size_t kBlockFrames = 1024;

class OggEncoder {
 public:
  bool Open(uint32_t rate) {
    vorbis_info_init(&info_);
    vorbis_comment_init(&comment_);
    if (vorbis_encode_init_vbr(&info_, 1, static_cast<long>(rate), kQuality) != 0) return false;
    vorbis_analysis_init(&dsp_, &info_);
    vorbis_block_init(&dsp_, &block_);
    ogg_stream_init(&stream_, kSerial);
    // Set only once the analysis and stream states exist; after a refused rate the destructor
    // clears just the info and comment.
    open_ = true;
    ogg_packet header, commentPacket, codebook;
    vorbis_analysis_headerout(&dsp_, &comment_, &header, &commentPacket, &codebook);
    ogg_stream_packetin(&stream_, &header);
    ogg_stream_packetin(&stream_, &commentPacket);
    ogg_stream_packetin(&stream_, &codebook);
    // The headers end their page, so audio starts on a page of its own.
    Pages(true);
    return true;
  }

  ~OggEncoder() {
    if (open_) {
      ogg_stream_clear(&stream_);
      vorbis_block_clear(&block_);
      vorbis_dsp_clear(&dsp_);
    }
    vorbis_comment_clear(&comment_);
    vorbis_info_clear(&info_);
  }

  // An empty block ends the stream.
  void Encode(const int16_t* samples, size_t count) {
    if (count > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp_, static_cast<int>(count));
      // Maps samples to -1.0 up to just below 1.0: 16384 becomes 0.5.
      for (size_t i = 0; i < count; ++i) buffer[0][i] = static_cast<float>(samples[i]) / 32768.0f;
    }
    // A count of zero tells the encoder that the input has ended.
    vorbis_analysis_wrote(&dsp_, static_cast<int>(count));
    // One submitted block may complete no analysis block or several, hence the loop.
    while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
      vorbis_analysis(&block_, nullptr);
      vorbis_bitrate_addblock(&block_);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp_, &packet) == 1) {
        ogg_stream_packetin(&stream_, &packet);
        Pages(false);
      }
    }
    if (count == 0) Pages(true);
  }

  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  void Pages(bool flush) {
    ogg_page page;
    // Pageout hands over a page once enough data has gathered; flush also forces out a partly
    // filled one.
    while ((flush ? ogg_stream_flush(&stream_, &page) : ogg_stream_pageout(&stream_, &page)) != 0) {
      bytes_.insert(bytes_.end(), page.header, page.header + page.header_len);
      bytes_.insert(bytes_.end(), page.body, page.body + page.body_len);
    }
  }

  vorbis_info info_{};
  vorbis_comment comment_{};
  vorbis_dsp_state dsp_{};
  vorbis_block block_{};
  ogg_stream_state stream_{};
  bool open_ = false;
  std::vector<uint8_t> bytes_;
};

}  // namespace

std::vector<uint8_t> WriteMonoOgg(const std::vector<int16_t>& samples, uint32_t rate) {
  OggEncoder encoder;
  if (!encoder.Open(rate)) return {};
  // 2500 samples go in as blocks of 1024, 1024 and 452.
  for (size_t done = 0; done < samples.size(); done += kBlockFrames) {
    encoder.Encode(samples.data() + done, std::min(kBlockFrames, samples.size() - done));
  }
  encoder.Encode(nullptr, 0);
  return encoder.Take();
}
