#!/usr/bin/env bash
# The developers' guide quotes the layers from the head of the layer check;
# the quote must be the script's own words, so that the two never part.
#
#   layout_quote_test.sh SOURCE_ROOT
set -uo pipefail
root=$1
script=$(sed -n '2,/^#   scripts\/check-layers.sh/p' "$root/scripts/check-layers.sh" | sed '$d' |
  sed -E 's/^# ?//' | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}')
quote=$(sed -n '/^<!-- layers: /,/^```$/p' "$root/docs/developers.md" | sed '1,2d;$d')
if [ "$script" != "$quote" ]; then
  echo "docs/developers.md quotes the layers otherwise than scripts/check-layers.sh:"
  diff <(printf '%s\n' "$script") <(printf '%s\n' "$quote")
  exit 1
fi
echo "the guide quotes the layer check word for word"
