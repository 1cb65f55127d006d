#!/usr/bin/env bash
# The layers only call downwards: the window system never includes a game
# header, and only the desktop back end includes SDL.
set -u
src="$1/src"
fail=0
game_includes=$(grep -rnE '#include\s*[<"](rules|draw|shell|sound|res)/' "$src/platform" 2>/dev/null)
if [ -n "$game_includes" ]; then
  echo "The window system includes game headers:"
  echo "$game_includes"
  fail=1
fi
sdl_includes=$(grep -rnE '#include\s*[<"]SDL' "$src" 2>/dev/null | grep -v "^$src/platform/backend/sdl/")
if [ -n "$sdl_includes" ]; then
  echo "SDL is included outside platform/backend/sdl:"
  echo "$sdl_includes"
  fail=1
fi
[ $fail -eq 0 ] && echo "layering ok"
exit $fail
