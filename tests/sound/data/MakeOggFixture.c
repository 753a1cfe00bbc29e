/* Writes the small Ogg Vorbis fixtures of the sound tests: a sine tone of the
 * given channels, rate and length. Built and run by hand once:
 *   cc MakeOggFixture.c -o /tmp/make_ogg $(pkg-config --cflags --libs vorbisenc vorbis ogg) -lm
 *   /tmp/make_ogg tone_mono_22050.ogg 1 22050 0.25
 *   /tmp/make_ogg tone_stereo_44100.ogg 2 44100 1.0
 *   /tmp/make_ogg empty.ogg 1 22050 0
 */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <vorbis/vorbisenc.h>

/* Writes the pages that are ready. Without flush, libogg gives out a page once enough data has
   gathered; with it, the remaining packets are forced out too, so the last call must flush. */
static void WritePages(FILE* out, ogg_stream_state* stream, int flush) {
  ogg_page page;
  while (flush ? ogg_stream_flush(stream, &page) : ogg_stream_pageout(stream, &page)) {
    fwrite(page.header, 1, (size_t)page.header_len, out);
    fwrite(page.body, 1, (size_t)page.body_len, out);
  }
}

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  const int channels = atoi(argv[2]);
  const long rate = atol(argv[3]);
  /* The fraction is cut off: 0.25 seconds at 22050 give 5512 frames, not 5512.5. */
  const long frames = (long)(atof(argv[4]) * (double)rate);
  FILE* out = fopen(argv[1], "wb");
  if (!out) return 1;
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, 0.1f) != 0) return 1;
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);
  ogg_packet header, commentPacket, codebook;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebook);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentPacket);
  ogg_stream_packetin(&stream, &codebook);
  /* The flush ends the header pages here, because Vorbis audio has to begin on a page of its own. */
  WritePages(out, &stream, 1);
  const long step = 1024;
  for (long done = 0;; done += step) {
    /* For 5512 frames the loop writes five steps of 1024 and one of 392. The next count is
       negative and marks the end; with no frames at all that happens in the first round. */
    const long count = done + step > frames ? frames - done : step;
    if (count > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp, (int)count);
      for (long i = 0; i < count; ++i) {
        const float v = 0.5f * (float)sin(2.0 * 3.14159265358979 * 440.0 * (double)(done + i) / (double)rate);
        for (int c = 0; c < channels; ++c) buffer[c][i] = v;
      }
    }
    /* Writing zero samples tells the encoder that the stream is over. */
    vorbis_analysis_wrote(&dsp, count > 0 ? (int)count : 0);
    ogg_packet packet;
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, NULL);
      vorbis_bitrate_addblock(&block);
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        WritePages(out, &stream, 0);
      }
    }
    /* The exit comes after the packets are drained, since the end mark releases the last blocks. */
    if (count <= 0) break;
  }
  WritePages(out, &stream, 1);
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  /* The info structure goes last, as the encoder state refers to it. */
  vorbis_info_clear(&info);
  fclose(out);
  return 0;
}
