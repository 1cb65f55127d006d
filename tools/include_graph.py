#!/usr/bin/env python3
"""The include graph between the folders of src/: every arrow with the files
behind it, the arrows that climb (a lower layer including a higher one) and
the cycles. Usage: tools/include_graph.py [SRC_DIR] [--files]

Exits 1 when an arrow climbs, or when the ranks below no longer match the
folders of src/ (a folder without a rank, or a rank without a folder), so the
test command keeps this list true."""
import os
import re
import sys

# Higher numbers sit higher; an arrow to a folder of the same rank or higher
# climbs, except between folders that share a rank (the game's folders, which
# call one another as the rules need, and the window manager's core, frame and
# menus): those only show up in the cycles. tests/checks/layering.sh holds the
# exact allowed arrows.
RANKS = {
    "main": 100, "web_main": 100,
    "shell": 90, "rules": 90, "draw": 90, "sound": 90, "res": 90,
    "platform": 80,
    "platform/script": 60,
    "platform/help": 50,
    "platform/user/dialogs": 45,
    "platform/user/controls": 44,
    "platform/user/menus": 40,
    "platform/user/frame": 40,
    "platform/user": 40,
    "platform/kernel": 30, "platform/voice": 30,
    "platform/journal": 25,
    "platform/backend/headless": 20, "platform/backend/sdl": 20, "platform/backend/web": 20,
    "platform/backend": 10,
    "platform/gdi": 5,
}
# The facade's vocabulary: declared at the top, defined in the layers below,
# so no arrow to it climbs.
FACADE = {"platform/win.h", "platform/inspect.h", "platform/start.h"}


def module(rel):
    if rel in FACADE:
        return "facade"
    if "/" not in rel:
        return os.path.splitext(rel)[0]
    if rel.count("/") == 1 and rel.startswith("platform/"):
        return "platform"
    best = None
    for name in RANKS:
        if rel.startswith(name + "/") and (best is None or len(name) > len(best)):
            best = name
    return best or rel.split("/")[0]


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    src = args[0] if args else os.path.join(os.path.dirname(__file__), "..", "src")
    edges = {}
    folders = set()
    for root, _, files in os.walk(src):
        for f in files:
            if not f.endswith((".cpp", ".h")):
                continue
            path = os.path.join(root, f)
            rel = os.path.relpath(path, src)
            folders.add("platform" if module(rel) == "facade" else module(rel))
            with open(path, encoding="utf-8") as fh:
                for inc in re.findall(r'^\s*#\s*include\s*"([^"]+)"', fh.read(), re.M):
                    a, b = module(rel), module(inc)
                    if a != b and b != "facade":
                        edges.setdefault((a, b), []).append(f"{rel} -> {inc}")
    climbs = [e for e in edges if RANKS.get(e[0], 0) < RANKS.get(e[1], 0)]
    print(f"arrows between folders: {len(edges)}")
    for a, b in sorted(edges):
        mark = "  CLIMBS" if (a, b) in climbs else ""
        print(f"  {a} -> {b} ({len(edges[(a, b)])}){mark}")
        if "--files" in sys.argv:
            for line in edges[(a, b)]:
                print(f"      {line}")
    print(f"arrows that climb: {len(climbs)}")
    for a, b in sorted(climbs):
        print(f"  {a} -> {b}: " + "; ".join(edges[(a, b)]))
    # Cycles: strongly connected groups of more than one folder (Tarjan).
    graph = {}
    for a, b in edges:
        graph.setdefault(a, set()).add(b)
        graph.setdefault(b, set())
    index, low, stack, on, groups = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w in graph[v]:
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    print(f"cycles: {len(groups)}")
    for g in groups:
        print("  " + " <-> ".join(g))
    unranked = sorted(folders - RANKS.keys())
    stale = sorted(RANKS.keys() - folders)
    for name in unranked:
        print(f"no rank for {name}: add it to RANKS")
    for name in stale:
        print(f"a rank for {name}, which is not in {src} any more: take it out of RANKS")
    return 1 if climbs or unranked or stale else 0


if __name__ == "__main__":
    sys.exit(main())
