#!/usr/bin/env bash
# No include arrow between the folders of src/ climbs, and the ranks the graph
# tool holds still name exactly the folders there are.
set -uo pipefail
out=$(python3 "$1/tools/include_graph.py" "$1/src") && exit 0
echo "$out" | sed -n '/^arrows that climb/,$p' >&2
echo "FAIL: tools/include_graph.py found the layering broken (above)" >&2
exit 1
