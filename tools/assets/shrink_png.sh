#!/bin/sh
# usage: shrink_png.sh PNG
# Replaces PNG by pngquant's palette version of it when that is smaller and looks the same: about
# 43 % of the bytes for our flat pictures, which is most of what a first visit downloads. Quality
# 80-95 keeps gradients and soft edges; `--skip-if-larger` keeps pictures that a palette would
# make bigger (large smooth backgrounds), and a picture pngquant cannot bring within that quality
# stays as it was. pngquant writes no timestamps: the same input gives the same bytes.
set -u
png=$1
rm -f "$png.q"
pngquant --quality 80-95 --speed 1 --strip --skip-if-larger --output "$png.q" -- "$png"
case $? in
0) mv "$png.q" "$png" ;;
98 | 99) rm -f "$png.q" ;; # larger, or not within the quality: keep the full-colour picture
*)
    rm -f "$png.q"
    echo "pngquant failed on $png" >&2
    exit 1
    ;;
esac
