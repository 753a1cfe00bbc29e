#!/bin/sh
# Remakes the image fixtures from source.ppm (5 x 3, 15 colours) and
# source_alpha.pam (the same with an alpha channel). Needs ImageMagick 6 and
# netpbm. Each read fixture gets the other program's own decode beside it
# (<name>.ppm, or .pam with alpha) for the test to compare with.
set -e
cd "$(dirname "$0")"
IM=/usr/bin/convert
pnmtotiff -truecolor source.ppm > tiff_rgb_netpbm.tif              # RowsPerStrip 546 > height
$IM source.ppm -compress none -define tiff:endian=msb tiff_rgb_msb.tif
$IM source.ppm -compress none -define tiff:rows-per-strip=1 tiff_rgb_strips.tif
$IM source_alpha.pam -compress none tiff_rgba.tif
$IM source.ppm -compress none -depth 16 tiff_rgb16.tif
$IM source.ppm -compress none -define tiff:tile-geometry=16x16 tiff_tiled.tif
$IM source.ppm -compress none -colorspace Gray tiff_grey.tif
$IM source.ppm -compress none -type Palette tiff_palette.tif
$IM source.ppm -compress lzw tiff_lzw.tif
$IM source.ppm -define bmp:subtype=RGB555 BMP3:bmp_rgb555_bitfields.bmp
ppmtobmp -bpp=8 source.ppm > bmp_8bit_palette.bmp
ppmtobmp -os2 source.ppm > bmp_os2.bmp
$IM source.ppm -type Palette BMP3:bmp_4bit.bmp
$IM source.ppm -depth 5 tga_16bit.tga
$IM source.ppm -depth 5 -orient TopLeft tga_16bit_top_left.tga
$IM source.ppm -orient TopLeft -compress RLE tga_rle_top_left.tga
pamtotga -rgb -name "" source.ppm > tga_rle_netpbm.tga
for f in tiff_rgb_netpbm.tif tiff_rgb_msb.tif tiff_rgb_strips.tif bmp_8bit_palette.bmp \
         tga_16bit.tga tga_16bit_top_left.tga tga_rle_top_left.tga tga_rle_netpbm.tga; do
  $IM "$f" -auto-orient -depth 8 "ppm:${f%.*}.ppm"
done
$IM tiff_rgba.tif -auto-orient -depth 8 "pam:tiff_rgba.pam"
