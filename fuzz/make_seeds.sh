#!/bin/sh
# Regenerates the seed corpus fuzz/corpus/<target>/ from the golden fixtures,
# the worked examples of the formats and a few truncated and oversized files.
# Usage: fuzz/make_seeds.sh path/to/sgraph
set -eu
SGRAPH=$1
cd "$(dirname "$0")/.."
FIX=tests/fixtures
OUT=fuzz/corpus
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
rm -rf "$OUT"
for target in text_readers bin_reader bin_commands bel_reader degeneracy permute subgraph drawing_info drawing; do
  mkdir -p "$OUT/$target"
done

# seed TARGET NAME PREFIX_OCTAL FILE...: the thread byte, the prefix bytes,
# then the files joined by the separator ff fe. The thread byte, 0 to 3, comes
# from the seed's name, so that the seeds of a target run on 1 to 4 threads
# and a new seed leaves the others as they were.
seed() {
  target=$1 name=$2 prefix=$3
  shift 3
  threads=$(($(printf %s "$name" | cksum | cut -d' ' -f1) % 4))
  {
    printf "\\00$threads"
    [ -n "$prefix" ] && printf "$prefix"
    first=1
    for file in "$@"; do
      [ $first = 1 ] || printf '\377\376'
      first=0
      cat "$file"
    done
  } > "$OUT/$target/$name"
}

# Worked examples and damaged variants, as files.
printf '2 0\n0 1\n1 1\n1 0\n2 1\n' > "$WORK/records.el"
printf '0 1\n0 2\n1 2\n' > "$WORK/triangle.el"
printf '1 2 3 4 5' > "$WORK/lone.el"
printf '0 1 5\n1 2 5\n' > "$WORK/weights.el"
printf '4294967294 1\n' > "$WORK/largest.el"
printf '4294967295 1\n' > "$WORK/too_large.el"
printf '0\t1\t1\n1\t0\t1\n0\t2\t1\n2\t0\t1\n1\t2' > "$WORK/short.tsv"
printf '3\n0 2\n1 2\n2 2\n0 1\n0 2\n1 2\n' > "$WORK/triangle.nde"
printf '4294967295\n0 0\n' > "$WORK/huge_count.nde"
printf '2\n0 4000000000\n1 4000000000\n0 1\n' > "$WORK/huge_hints.nde"
printf '3\n0 1\n5 1\n0 1\n' > "$WORK/bad_id.nde"
printf '0\n' > "$WORK/empty.nde"
printf '9 1\n0 1\n' > "$WORK/header.oly"
printf '3 4294967295\n0 1\n' > "$WORK/huge_edges.oly"
printf '7' > "$WORK/no_header.oly"
head -c 17 $FIX/tiny.el > "$WORK/cut.el"
gzip -n -c $FIX/tiny.el > "$WORK/tiny.el.gz"
head -c 20 "$WORK/tiny.el.gz" > "$WORK/cut.el.gz"

for f in $FIX/tiny.el "$WORK/records.el" "$WORK/triangle.el" "$WORK/lone.el" "$WORK/weights.el" \
         "$WORK/largest.el" "$WORK/too_large.el" "$WORK/cut.el" "$WORK/tiny.el.gz" "$WORK/cut.el.gz"; do
  base=$(basename "$f")
  seed text_readers "el_$base" '\000\000' "$f"
  seed text_readers "el_bidir_$base" '\004\000' "$f"
done
seed text_readers el_gzip_tiny '\010\000' $FIX/tiny.el
seed text_readers el_gzip_bidir_records '\014\000' "$WORK/records.el"
for f in $FIX/tiny.tsv "$WORK/short.tsv"; do
  seed text_readers "tsv_$(basename "$f")" '\001\000' "$f"
  seed text_readers "tsv_gzip_$(basename "$f")" '\015\000' "$f"
done
for f in $FIX/tiny.nde "$WORK/triangle.nde" "$WORK/huge_count.nde" "$WORK/huge_hints.nde" \
         "$WORK/bad_id.nde" "$WORK/empty.nde"; do
  seed text_readers "nde_$(basename "$f")" '\002\000' "$f"
  seed text_readers "nde_bidir_$(basename "$f")" '\006\000' "$f"
done
seed text_readers nde_gzip_tiny '\012\000' $FIX/tiny.nde
for f in $FIX/tiny.oly "$WORK/header.oly" "$WORK/huge_edges.oly" "$WORK/no_header.oly"; do
  seed text_readers "oly_$(basename "$f")" '\003\000' "$f"
  seed text_readers "oly_bidir_$(basename "$f")" '\007\000' "$f"
done
seed text_readers oly_gzip_tiny '\013\000' $FIX/tiny.oly

# mtx (bit 4 of the first byte): the fixture, worked examples, and each
# refusal of the reader.
B='%%MatrixMarket matrix coordinate'
printf '%s real general\n%% a comment\n\n4 4 5\n2 1 0.5\n1 2 -1e3\n3 3 2\n4 1 7\n' "$B" > "$WORK/values.mtx"
printf '%s pattern symmetric\r\n6 6 2\r\n2\t1\r\n5 3' "$B" > "$WORK/isolated.mtx"
printf '%%%%matrixmarket MATRIX Coordinate Complex Hermitian\n3 3 1\n3 1 1 2\n' > "$WORK/words.mtx"
printf '%%%%MatrixMarket matrix array real general\n2 2\n1\n2\n3\n4\n' > "$WORK/array.mtx"
printf '%s pattern general\n3 4 1\n2 1\n' "$B" > "$WORK/not_square.mtx"
printf '%s pattern general\n3 3 2\n2 1\n0 1\n' "$B" > "$WORK/index_zero.mtx"
printf '%s pattern general\n3 3 1\n9 1\n' "$B" > "$WORK/index_above.mtx"
printf '%s pattern general\n3 3 3\n2 1\n' "$B" > "$WORK/fewer.mtx"
printf '%s pattern general\n3 3 1\n2 1\n3 2\n' "$B" > "$WORK/more.mtx"
printf '%s pattern general\n4294967295 4294967295 0\n' "$B" > "$WORK/huge_rows.mtx"
printf '3 3 1\n2 1\n' > "$WORK/no_banner.mtx"
for f in $FIX/tiny.mtx "$WORK/values.mtx" "$WORK/isolated.mtx" "$WORK/words.mtx" \
         "$WORK/array.mtx" "$WORK/not_square.mtx" "$WORK/index_zero.mtx" "$WORK/index_above.mtx" \
         "$WORK/fewer.mtx" "$WORK/more.mtx" "$WORK/huge_rows.mtx" "$WORK/no_banner.mtx"; do
  seed text_readers "mtx_$(basename "$f")" '\020\000' "$f"
done
seed text_readers mtx_bidir_tiny '\024\000' $FIX/tiny.mtx

# The other decompressors (bits 5-6 with bit 3): compressed by the harness,
# and as files the tools made, whole and cut short.
seed text_readers el_bzip2_records '\050\000' "$WORK/records.el"
seed text_readers el_xz_tiny '\110\000' $FIX/tiny.el
seed text_readers el_zstd_weights '\150\000' "$WORK/weights.el"
seed text_readers mtx_gzip_values '\030\000' "$WORK/values.mtx"
seed text_readers mtx_bzip2_tiny '\070\000' $FIX/tiny.mtx
seed text_readers mtx_xz_isolated '\130\000' "$WORK/isolated.mtx"
seed text_readers mtx_zstd_more '\170\000' "$WORK/more.mtx"
seed text_readers tsv_zstd_tiny '\151\000' $FIX/tiny.tsv
seed text_readers nde_xz_tiny '\112\000' $FIX/tiny.nde
bzip2 -c $FIX/tiny.el > "$WORK/tiny.el.bz2"
xz -c $FIX/tiny.el > "$WORK/tiny.el.xz"
zstd -q -c $FIX/tiny.el > "$WORK/tiny.el.zst"
xz -c $FIX/tiny.mtx > "$WORK/tiny.mtx.xz"
for f in "$WORK/tiny.el.bz2" "$WORK/tiny.el.xz" "$WORK/tiny.el.zst"; do
  head -c 30 "$f" > "$WORK/cut_$(basename "$f")"
  seed text_readers "el_$(basename "$f")" '\000\000' "$f"
  seed text_readers "el_cut_$(basename "$f")" '\000\000' "$WORK/cut_$(basename "$f")"
done
seed text_readers mtx_tiny.mtx.xz '\020\000' "$WORK/tiny.mtx.xz"

# Line mode (bit 7): downloaded edge lists with comment lines, extra columns,
# CRLF, commas and no last line feed, and a line of each refusal. The same
# files by the number rule warn of their first comment line.
printf '# Directed graph\n# Nodes: 4 Edges: 5\n# FromNodeId\tToNodeId\r\n0\t1\r\n1\t2\r\n2\t0\r\n2\t3\r\n3\t3' > "$WORK/snap.txt"
printf '%% sym unweighted\n%% 4 3 3\n1 2 1 1234\n2 3 1 99\n\n3 1\n' > "$WORK/konect.out"
printf '0,1\n1, 2\n  # note 5 6\n2 ,0,\n' > "$WORK/commas.csv"
printf '0 1\nx 2\n' > "$WORK/word.lines"
printf '0 1\n1\n' > "$WORK/few.lines"
printf '0 1\n4294967295 1\n' > "$WORK/large.lines"
printf '0 1\n1 99999999999999999999999\n' > "$WORK/long.lines"
printf '0\t1\t1\n1\t2\t0.5\n' > "$WORK/weight.lines"
for f in snap.txt konect.out commas.csv word.lines few.lines large.lines long.lines; do
  seed text_readers "el_lines_$f" '\200\000' "$WORK/$f"
done
seed text_readers el_lines_bidir_snap '\204\000' "$WORK/snap.txt"
seed text_readers el_lines_gzip_konect '\210\000' "$WORK/konect.out"
seed text_readers el_lines_gzip_word '\210\000' "$WORK/word.lines"
seed text_readers tsv_lines_tiny '\201\000' $FIX/tiny.tsv
seed text_readers tsv_lines_weight '\201\000' "$WORK/weight.lines"
seed text_readers tsv_lines_gzip_snap '\211\000' "$WORK/snap.txt"
# Line ends of every kind (LF, CR LF, CR alone, CR then CR LF), long runs of
# blanks, and weights in every form strtod reads, in each line-structured reader.
printf '# c\r0 1\r1 2\r\r\n2 3\n3 0\r\n%% 9 9\r4 1' > "$WORK/ends.lines"
printf '0 1 0.5\r1 2 -1e-3\r\n2 3 nan\r3 4 0x1p3\n4 5 INF\r5 6 1e\r' > "$WORK/weights.lines"
{ printf '%5000s0 1\r1' ''; printf '%5000s2\r\n' '' | tr ' ' '\t'; } > "$WORK/blanks.lines"
printf 'from,to\ralice bob\r\r\nbob,carol\r# x y\rcarol\r' > "$WORK/names_ends.csv"
printf '%s pattern general\r%% c\r\r\n3 3 3\r2 1\r\n3 2\r\r\n1 3\r' "$B" > "$WORK/ends.mtx"
{ printf '%s pattern general\n3 3 2\n%5000s2 1\n3' "$B" ''; printf '%5000s2\n' '' | tr ' ' '\t'; } > "$WORK/blanks.mtx"
seed text_readers el_lines_ends '\200\000' "$WORK/ends.lines"
seed text_readers el_lines_gzip_ends '\210\000' "$WORK/ends.lines"
seed text_readers el_lines_blanks '\200\000' "$WORK/blanks.lines"
seed text_readers tsv_lines_weights '\201\000' "$WORK/weights.lines"
seed text_readers el_ends '\000\000' "$WORK/ends.lines"
seed text_readers el_names_header_ends '\000\006' "$WORK/names_ends.csv"
seed text_readers el_header_gzip_ends '\210\004' "$WORK/ends.lines"
seed text_readers mtx_ends '\020\000' "$WORK/ends.mtx"
seed text_readers mtx_zstd_ends '\170\000' "$WORK/ends.mtx"
seed text_readers mtx_blanks '\020\000' "$WORK/blanks.mtx"
# The id options (the second byte): bit 0 --compact, bit 1 --names, bit 2
# --header, bit 3 --save-ids.
printf '1 2\n2 3\n3 1\n' > "$WORK/one_based.el"
printf '1000 10\n10 5\n77 77\n4294967294 5\n' > "$WORK/sparse.el"
printf 'alice\tbob\nbob,carol\n# dave eve\ncarol  \303\251mile, extra\nbob bob\n' > "$WORK/names.el"
printf 'a b 1\nb c 0.5\nc\n' > "$WORK/names_short.tsv"
printf '\n# export\nsource,target\r\n1,2\r\n2,3\r\n' > "$WORK/header.csv"
printf 'from,to\nx,y\ny,z\n' > "$WORK/names_header.csv"
seed text_readers el_compact_one_based '\000\001' "$WORK/one_based.el"
seed text_readers el_compact_sparse '\000\011' "$WORK/sparse.el"
seed text_readers el_lines_compact_gzip_sparse '\210\001' "$WORK/sparse.el"
seed text_readers tsv_compact_tiny '\005\001' $FIX/tiny.tsv
seed text_readers el_names '\000\012' "$WORK/names.el"
seed text_readers el_names_gzip_bidir '\014\002' "$WORK/names.el"
seed text_readers tsv_names_short '\001\002' "$WORK/names_short.tsv"
seed text_readers el_header_csv '\000\004' "$WORK/header.csv"
seed text_readers el_header_names_csv '\000\016' "$WORK/names_header.csv"
seed text_readers el_header_compact_csv '\200\005' "$WORK/header.csv"
seed text_readers nde_compact_refused '\002\001' $FIX/tiny.nde
seed text_readers el_comment_first '\000\000' "$WORK/snap.txt"
seed text_readers nde_comment_first '\002\000' "$WORK/konect.out"

# Archives, read by their first header whatever the reader: tar and zip of the
# collections' shapes, compressed, cut short, with two graph members and with
# none. Made reproducible: no dates, owners or order of the file system.
archive() {
  out=$1
  shift
  (cd "$WORK/a" && tar --format=ustar --mtime=@0 --owner=0 --group=0 --numeric-owner \
    -cf "$out" "$@")
}
zipped() {
  out=$1 method=$2
  shift 2
  (cd "$WORK/a" && python3 -c 'import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", int(sys.argv[2])) as z:
    for name in sys.argv[3:]:
        z.writestr(zipfile.ZipInfo(name, (1980, 1, 1, 0, 0, 0)), open(name, "rb").read())
' "$out" "$method" "$@")
}
mkdir -p "$WORK/a/g"
cp $FIX/tiny.el $FIX/tiny.mtx "$WORK/a/g/"
cp "$WORK/konect.out" "$WORK/a/g/out.g"
printf 'about\n' > "$WORK/a/g/README.g"
archive "$WORK/el.tar" g/README.g g/tiny.el
archive "$WORK/konect.tar" g/README.g g/out.g
archive "$WORK/two.tar" g/tiny.mtx g/tiny.el
archive "$WORK/none.tar" g/README.g
gzip -n -c "$WORK/el.tar" > "$WORK/el.tar.gz"
head -c 700 "$WORK/el.tar" > "$WORK/cut.tar"
zipped "$WORK/stored.zip" 0 g/README.g g/tiny.mtx
zipped "$WORK/deflated.zip" 8 g/tiny.el
head -c 100 "$WORK/deflated.zip" > "$WORK/cut.zip"
for f in el.tar el.tar.gz two.tar none.tar cut.tar deflated.zip cut.zip; do
  seed text_readers "el_archive_$f" '\000\000' "$WORK/$f"
done
seed text_readers mtx_archive_stored.zip '\020\000' "$WORK/stored.zip"
seed text_readers el_lines_archive_konect.tar '\200\000' "$WORK/konect.tar"
seed text_readers el_gzip_archive_el.tar '\010\000' "$WORK/el.tar"

# bin: the fixture, the 40-byte worked example, an empty graph, damaged files.
printf 'D\0\0\0\0\0\0\0\3\0\0\0\0\0\0\0\2\0\0\0\3\0\0\0\3\0\0\0\1\0\0\0\2\0\0\0\2\0\0\0' > "$WORK/triangle.bin"
printf 'D\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0' > "$WORK/empty.bin"
head -c 41 $FIX/tiny.bin > "$WORK/odd_size.bin" 2>/dev/null || true
head -c 24 $FIX/tiny.bin > "$WORK/cut_offsets.bin"
head -c 52 $FIX/tiny.bin > "$WORK/cut_targets.bin"
printf 'D\0\0\0\0\0\0\0\377\377\377\377\0\0\0\0' > "$WORK/huge_count.bin"
printf 'D\0\0\0\0\0\0\0\2\0\0\0\0\0\0\0\2\0\0\0\1\0\0\0\7\0\0\0\0\0\0\0' > "$WORK/wild_targets.bin"
printf 'D\0\0\0\0\0\0\0\2\0\0\0\0\0\0\0\2\0\0\0\1\0\0\0\1\0\0\0\1\0\0\0' > "$WORK/descending.bin"
printf 'H\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0' > "$WORK/other_tag.bin"
# Lists that are not strictly ascending (a repeat, a descent), targets in range.
printf 'D\0\0\0\0\0\0\0\3\0\0\0\0\0\0\0\2\0\0\0\3\0\0\0\3\0\0\0\1\0\0\0\1\0\0\0\2\0\0\0' > "$WORK/repeated_entry.bin"
printf 'D\0\0\0\0\0\0\0\3\0\0\0\0\0\0\0\2\0\0\0\3\0\0\0\3\0\0\0\2\0\0\0\1\0\0\0\2\0\0\0' > "$WORK/unsorted_list.bin"
BINS="$FIX/tiny.bin $WORK/triangle.bin $WORK/odd_size.bin $WORK/empty.bin $WORK/cut_offsets.bin $WORK/cut_targets.bin $WORK/huge_count.bin $WORK/wild_targets.bin $WORK/descending.bin $WORK/other_tag.bin $WORK/repeated_entry.bin $WORK/unsorted_list.bin"
for f in $BINS; do
  base=$(basename "$f" .bin)
  seed bin_reader "$base" '' "$f"
  seed bin_commands "triangles_$base" '\000' "$f"
  seed bin_commands "finger_$base" '\001' "$f"
  seed bin_commands "permute_$base" '\002' "$f"
  seed bin_commands "drawing_info_$base" '\003' "$f"
  seed bin_commands "by_degree_$base" '\004' "$f"
done

# bin64 and sym: the fixtures, the worked triangle, damaged files (an offset
# beyond 32 bits, more entries than a graph holds, lists that do not list each
# other back, a target beyond the graph); the bin commands pick the layout by
# their byte over 5.
printf 'H\0\0\0\0\0\0\0\3\0\0\0\0\0\0\0\0\0\0\0\2\0\0\0\0\0\0\0\3\0\0\0\0\0\0\0\3\0\0\0\0\0\0\0\1\0\0\0\2\0\0\0\2\0\0\0' > "$WORK/triangle.bin64"
printf 'H\0\0\0\0\0\0\0\2\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\1\0\0\0\1\0\0\0\0\0\0\0\1\0\0\0' > "$WORK/wide_offset.bin64"
printf 'H\0\0\0\0\0\0\0\1\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\1\0\0\0' > "$WORK/too_many.bin64"
printf 'H\1\0\0\0\0\0\0\3\0\0\0\0\0\0\0\0\0\0\0\2\0\0\0\0\0\0\0\4\0\0\0\0\0\0\0\6\0\0\0\0\0\0\0\1\0\0\0\2\0\0\0\0\0\0\0\2\0\0\0\0\0\0\0\1\0\0\0' > "$WORK/triangle.sym"
printf 'H\1\0\0\0\0\0\0\5\0\0\0\0\0\0\0\0\0\0\0\2\0\0\0\0\0\0\0\3\0\0\0\0\0\0\0\4\0\0\0\0\0\0\0\4\0\0\0\0\0\0\0\4\0\0\0\0\0\0\0\1\0\0\0\1\0\0\0\3\0\0\0\0\0\0\0' > "$WORK/one_way.sym"
printf 'H\1\0\0\0\0\0\0\2\0\0\0\0\0\0\0\0\0\0\0\1\0\0\0\0\0\0\0\2\0\0\0\0\0\0\0\5\0\0\0\0\0\0\0' > "$WORK/wild_targets.sym"
for f in $FIX/tiny.bin64 "$WORK/triangle.bin64" "$WORK/wide_offset.bin64" "$WORK/too_many.bin64"; do
  base=bin64_$(basename "$f" .bin64)
  seed bin_reader "$base" '' "$f"
  seed bin_commands "triangles_$base" '\005' "$f"
  seed bin_commands "drawing_info_$base" '\010' "$f"
done
for f in $FIX/tiny.sym "$WORK/triangle.sym" "$WORK/one_way.sym" "$WORK/wild_targets.sym"; do
  base=sym_$(basename "$f" .sym)
  seed bin_reader "$base" '' "$f"
  seed bin_commands "triangles_$base" '\012' "$f"
  seed bin_commands "permute_$base" '\014' "$f"
  seed bin_commands "drawing_info_$base" '\015' "$f"
  seed degeneracy "$base" '\005' "$f"
done

# bel: the fixture, the 28-byte worked example, negative and short counts.
printf '\3\0\0\0\2\0\0\0\0\0\0\0\0\0\0\0\1\0\0\0\1\0\0\0\1\0\0\0' > "$WORK/records.bel"
printf '\377\377\377\377' > "$WORK/negative.bel"
printf '\0\0\0\0' > "$WORK/none.bel"
printf '\5\0\0\0\1\0\0\0\2\0\0\0' > "$WORK/short.bel"
printf '\1\0\0\0\376\377\377\377\0\0\0\0' > "$WORK/largest.bel"
for f in $FIX/tiny.bel "$WORK/records.bel" "$WORK/negative.bel" "$WORK/none.bel" "$WORK/short.bel" \
         "$WORK/largest.bel"; do
  base=$(basename "$f" .bel)
  seed bel_reader "$base" '\000' "$f"
  seed bel_reader "bidir_$base" '\001' "$f"
done

# degeneracy: every accepted format.
seed degeneracy el_tiny '\000' $FIX/tiny.el
seed degeneracy el_records '\000' "$WORK/records.el"
seed degeneracy tsv_tiny '\001' $FIX/tiny.tsv
seed degeneracy nde_tiny '\002' $FIX/tiny.nde
seed degeneracy nde_empty '\002' "$WORK/empty.nde"
seed degeneracy oly_tiny '\003' $FIX/tiny.oly
seed degeneracy bel_tiny '\004' $FIX/tiny.bel

# permute: graph and permutation, with el and bin input.
printf '\4\0\0\0\3\0\0\0\2\0\0\0\1\0\0\0\0\0\0\0' > "$WORK/reverse.perm"
printf '\0\0\0\0\0\0\0\0\1\0\0\0' > "$WORK/merge.perm"
printf '\0\0\0\0\1\0\0\0' > "$WORK/short.perm"
printf '\0\0\0\0\1\0\0\0\2\0\0\0\3\0\0\0\376\377\377\377' > "$WORK/far.perm"
printf '\0\0\0\0\1\0' > "$WORK/odd.perm"
# 64-bit labels, which permute reads as 32-bit ones with a warning.
printf '\4\0\0\0\0\0\0\0\3\0\0\0\0\0\0\0\2\0\0\0\0\0\0\0\1\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0' > "$WORK/wide.perm"
seed permute el_reverse '\000' $FIX/tiny.el "$WORK/reverse.perm"
seed permute bin_reverse_nde '\005' $FIX/tiny.bin "$WORK/reverse.perm"
seed permute el_merge_bin '\010' "$WORK/triangle.el" "$WORK/merge.perm"
seed permute el_short_tsv '\002' $FIX/tiny.el "$WORK/short.perm"
seed permute bin_far_oly '\007' $FIX/tiny.bin "$WORK/far.perm"
seed permute el_odd '\000' $FIX/tiny.el "$WORK/odd.perm"
seed permute el_wide '\000' $FIX/tiny.el "$WORK/wide.perm"
seed permute bin_wild '\001' "$WORK/wild_targets.bin" "$WORK/merge.perm"

# subgraph: a graph and a --nodes file (second byte 0), or the other
# selections: 1 the largest component, 2K + 1 the K-core.
printf '0 3\n1\t2 2\r\n\n4' > "$WORK/some.nodes"
printf '3 x 1\n' > "$WORK/word.nodes"
printf '0\n9\n' > "$WORK/beyond.nodes"
printf '99999999999999999999999 1' > "$WORK/long.nodes"
printf '1,2 -3 +4\0' > "$WORK/signs.nodes"
: > "$WORK/empty.nodes"
for f in some word beyond long signs empty; do
  seed subgraph "el_$f" '\000\000' $FIX/tiny.el "$WORK/$f.nodes"
done
seed subgraph bin_some_nde '\005\000' $FIX/tiny.bin "$WORK/some.nodes"
seed subgraph bin_wild_some '\001\000' "$WORK/wild_targets.bin" "$WORK/some.nodes"
seed subgraph el_largest_tsv '\002\001' "$WORK/records.el" "$WORK/empty.nodes"
seed subgraph el_core2 '\000\005' $FIX/tiny.el "$WORK/empty.nodes"
seed subgraph bin_core2_oly '\007\005' $FIX/tiny.bin "$WORK/empty.nodes"
seed subgraph bin_core_beyond '\011\177' "$WORK/triangle.bin" "$WORK/empty.nodes"

# drawing_info and drawing: the folders of the tiny pipeline, whole and damaged.
"$SGRAPH" degeneracy -i $FIX/tiny.el -s "$WORK/deg" 2>/dev/null
"$SGRAPH" drawing_info -i $FIX/tiny.el -d "$WORK/deg" --save "$WORK/draw" 2>/dev/null
"$SGRAPH" degeneracy -i "$WORK/records.el" -s "$WORK/deg3" 2>/dev/null
"$SGRAPH" drawing_info -i "$WORK/records.el" -d "$WORK/deg3" --save "$WORK/draw3" 2>/dev/null
D=$WORK/deg
head -c 16 "$D/degen_order.dat" > "$WORK/short_order.dat"
printf '\0\0\0\0\0\0\0\0\1\0\0\0\0\0\0\0\2\0\0\0\0\0\0\0\3\0\0\0\0\0\0\0\11\0\0\0\0\0\0\0' > "$WORK/far_order.dat"
seed drawing_info el_tiny '\000' $FIX/tiny.el "$D/degen_order.dat"
seed drawing_info bin_tiny '\001' $FIX/tiny.bin "$D/degen_order.dat"
seed drawing_info el_records '\000' "$WORK/records.el" "$WORK/deg3/degen_order.dat"
seed drawing_info el_short_order '\000' $FIX/tiny.el "$WORK/short_order.dat"
seed drawing_info el_far_order '\000' $FIX/tiny.el "$WORK/far_order.dat"
seed drawing_info bin_wild '\001' "$WORK/wild_targets.bin" "$WORK/deg3/degen_order.dat"

printf '3 4 word 1\n' > "$WORK/highlight.txt"
: > "$WORK/nothing.txt"
for pair in "tiny:deg:draw" "records:deg3:draw3"; do
  graph=${pair%%:*} rest=${pair#*:}
  deg=$WORK/${rest%%:*} draw=$WORK/${rest#*:}
  seed drawing "${graph}_plain" '\000\000\000' "$draw/n.dat" "$deg/kcoresize.dat" \
    "$deg/degen_order.dat" "$draw/xs.dat" "$draw/ys.dat" "$draw/color_position.dat" \
    "$draw/edge_info.dat" "$WORK/nothing.txt"
  seed drawing "${graph}_erase_highlight" '\002\100\001' "$draw/n.dat" "$deg/kcoresize.dat" \
    "$deg/degen_order.dat" "$draw/xs.dat" "$draw/ys.dat" "$draw/color_position.dat" \
    "$draw/edge_info.dat" "$WORK/highlight.txt"
done
# Coordinates far off the canvas, a record naming a node beyond n, a short file.
printf '\0\0\0\200\377\377\377\177' > "$WORK/far_xs.dat"
printf '\1\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0' > "$WORK/beyond.edge"
printf '\2\0\0\0\0\0\0\0' > "$WORK/two.n"
printf '\0\0\0\0\0\0\0\0\1\0\0\0\0\0\0\0' > "$WORK/two.dat"
printf '\0\0' > "$WORK/two.colors"
printf '\0\0\0\0\1\0\0\0\0' > "$WORK/one.edge"
seed drawing far_coordinates '\000\000\000' "$WORK/two.n" "$WORK/two.dat" "$WORK/two.dat" \
  "$WORK/far_xs.dat" "$WORK/far_xs.dat" "$WORK/two.colors" "$WORK/one.edge" "$WORK/nothing.txt"
seed drawing record_beyond '\000\000\000' "$WORK/two.n" "$WORK/two.dat" "$WORK/two.dat" \
  "$WORK/far_xs.dat" "$WORK/far_xs.dat" "$WORK/two.colors" "$WORK/beyond.edge" "$WORK/nothing.txt"
seed drawing short_order '\000\000\000' "$WORK/draw/n.dat" "$D/kcoresize.dat" \
  "$WORK/short_order.dat" "$WORK/draw/xs.dat" "$WORK/draw/ys.dat" \
  "$WORK/draw/color_position.dat" "$WORK/draw/edge_info.dat" "$WORK/nothing.txt"

# A separator inside a data file would split it in the wrong place.
for f in "$OUT"/drawing/*; do
  [ "$(od -An -v -tx1 "$f" | tr -d ' \n' | grep -o 'fffe' | wc -l)" = 7 ] || echo "separator inside $f" >&2
done
