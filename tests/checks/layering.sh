#!/usr/bin/env bash
# The include arrows of docs/architecture.md, as an allow-list: a file may
# include headers of its own folder, the facade's vocabulary platform/win.h
# (except in the rules, which stand alone), and what its folder's line below
# names. Anything else fails, and so does SDL anywhere outside the desktop
# back end.
set -u
src="$1/src"

# folder (relative to src/) | what it may include besides its own folder and
# platform/win.h (an extended regular expression over the include's path)
allow_list() {
    local h='[a-z_]+\.h'
    cat <<EOF
main.cpp|shell/$h|platform/(inspect|start)\.h|platform/user/window_system\.h|platform/script/(script_runner|journal_lines)\.h|platform/journal/journal\.h|platform/kernel/profile_storage\.h|platform/backend/sdl/desktop\.h
web_main.cpp|shell/$h|rules/game_state\.h|platform/(inspect|start)\.h|platform/user/window_system\.h|platform/kernel/profile_storage\.h|platform/backend/web/web_backend\.h
shell|(rules|draw|sound|res)/$h|platform/inspect\.h
rules|
draw|rules/game_state\.h|shell/(shell_state|commands|player_options)\.h|sound/tunes\.h|res/resources\.h
sound|rules/game_state\.h
res|shell/commands\.h
platform|
platform/script|platform/inspect\.h|platform/user/(modal|screen)\.h|platform/journal/journal\.h|platform/voice/sound_log\.h|platform/backend/$h|platform/backend/headless/$h|platform/gdi/(surface|code_page)\.h
platform/help|platform/inspect\.h|platform/user/$h|platform/user/controls/system_classes\.h|platform/(gdi|kernel)/$h
platform/user/dialogs|platform/user/$h|platform/user/(controls|frame)/$h|platform/(gdi|kernel)/$h
platform/user/controls|platform/start\.h|platform/user/$h|platform/gdi/$h
platform/user/menus|platform/user/$h|platform/user/frame/frame\.h|platform/(gdi|kernel)/$h
platform/user/frame|platform/user/$h|platform/user/menus/menu_bar\.h|platform/gdi/$h
platform/user|platform/inspect\.h|platform/user/frame/frame\.h|platform/user/menus/menu_bar\.h|platform/(gdi|kernel|journal)/$h|platform/backend/$h
platform/voice|platform/backend/backend\.h|platform/journal/journal\.h
platform/kernel|platform/journal/journal\.h|platform/gdi/code_page\.h
platform/journal|platform/backend/$h
platform/backend/headless|platform/backend/$h|platform/gdi/$h
platform/backend/sdl|platform/backend/$h|platform/gdi/$h
platform/backend/web|platform/backend/$h|platform/gdi/$h
platform/backend|platform/gdi/surface\.h
platform/gdi|
EOF
}

declare -A rules
while IFS= read -r line; do
    rules[${line%%|*}]=${line#*|}
done < <(allow_list)

fail=0
while IFS= read -r file; do
    rel=${file#"$src"/}
    folder=${rel%/*}
    if [ -z "${rules[$folder]+set}" ]; then
        echo "$rel: its folder '$folder' has no line in the allow-list (tests/checks/layering.sh)"
        fail=1
        continue
    fi
    rule=${rules[$folder]}
    while IFS= read -r inc; do
        [ "${inc%/*}" = "$folder" ] && continue
        [ "$inc" = platform/win.h ] && [ "$folder" != rules ] && continue
        if [ -z "$rule" ] || ! [[ "$inc" =~ ^($rule)$ ]]; then
            echo "$rel includes \"$inc\", which its layer may not use"
            fail=1
        fi
    done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/p' "$file")
done < <(find "$src" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)

sdl_includes=$(grep -rnE '#include\s*[<"]SDL' "$src" 2>/dev/null | grep -v "^$src/platform/backend/sdl/")
if [ -n "$sdl_includes" ]; then
    echo "SDL is included outside platform/backend/sdl:"
    echo "$sdl_includes"
    fail=1
fi
if [ $fail -eq 0 ]; then
    echo "layering ok"
else
    echo "The allowed arrows and why are in docs/architecture.md."
fi
exit $fail
