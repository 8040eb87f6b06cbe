#!/usr/bin/env bash
# Checks that the code depends one way. Every file of the library, the tools and the task helper
# belongs to a layer; it may include files of its own folder and of the layers below its own, but
# never a layer above it, nor a sibling (another folder of the same rank):
#
#   0 base          xml/base
#   1 debug         xml/debug
#   2 unicode       xml/unicode
#   3 encoding      xml/encoding
#   4 io            xml/io
#   5 symbols       xml/symbols       5 values    xml/values      (siblings)
#   6 model         xml/model
#   7 reading       xml/reading       7 writing   xml/writing     (siblings)
#   8 binary        xml/binary
#   9 document      xml/document
#  10 tools         tools/           10 driver    driver/         (siblings)
#
# Only the #include "..." lines count. A name is taken from the repository root, else from the
# including file's folder; a name that is neither (a system header) is not checked.
#
# Usage: scripts/check-layers.sh [REPOSITORY]. Prints every offending line and exits 1, or exits 0.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# Sets layer_rank and layer_name for a path inside the repository; an empty rank for a path
# outside the layers. (No subshells: the check runs in the test command.)
layer_of() {
  layer_rank=
  case $1 in
    xml/base/*) layer_rank=0 layer_name=base ;;
    xml/debug/*) layer_rank=1 layer_name=debug ;;
    xml/unicode/*) layer_rank=2 layer_name=unicode ;;
    xml/encoding/*) layer_rank=3 layer_name=encoding ;;
    xml/io/*) layer_rank=4 layer_name=io ;;
    xml/symbols/*) layer_rank=5 layer_name=symbols ;;
    xml/values/*) layer_rank=5 layer_name=values ;;
    xml/model/*) layer_rank=6 layer_name=model ;;
    xml/reading/*) layer_rank=7 layer_name=reading ;;
    xml/writing/*) layer_rank=7 layer_name=writing ;;
    xml/binary/*) layer_rank=8 layer_name=binary ;;
    xml/document/*) layer_rank=9 layer_name=document ;;
    tools/*) layer_rank=10 layer_name=tools ;;
    driver/*) layer_rank=10 layer_name=driver ;;
  esac
}

failures=0
while IFS= read -r file; do
  layer_of "$file"
  rank=$layer_rank name=$layer_name
  folder=${file%/*}
  line_number=0
  while IFS= read -r line; do
    line_number=$((line_number + 1))
    [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] || continue
    included=${BASH_REMATCH[1]}
    if [[ ! -e $included && -e $folder/$included ]]; then
      included=$(realpath --relative-to=. "$folder/$included")
    fi
    layer_of "$included"
    [[ -n $layer_rank ]] || continue
    if ((layer_rank > rank)) || { ((layer_rank == rank)) && [[ $layer_name != "$name" ]]; }; then
      echo "$file:$line_number: the $name layer includes $included of the $layer_name layer"
      failures=$((failures + 1))
    fi
  done <"$file"
done < <(find xml tools driver -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)

if ((failures > 0)); then
  echo "$failures include(s) against the layering (see scripts/check-layers.sh)"
  exit 1
fi
echo "layers: every include goes down or stays in its own folder"
