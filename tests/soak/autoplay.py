#!/usr/bin/env python3
"""A soak: an autoplayer plays whole games through the scripted runner.

Each stage is foreseen with floxar-layout (the layout, and every pipe the queue
will offer), its liquids routed by a path search, and the pipes laid as they
come, the rest thrown on squares off the paths. Some stages are cleared, then
one is spilled on purpose and the result named. Every dump is checked against
what the player did: the layout and queue foreseen, the score against the
squares the liquids entered, and the table of best results against the results
of the games before (all games of a soak share one settings directory, and
each game is a program run of its own, so the table also goes through the file).

The runner reads a whole script before it starts, so the player cannot look
and then act: where it must know when something has happened (the end of a
setup flight) it runs the game so far once more with dumps at every step and
reads the moment off them. Runs are repeatable, so the real run then meets the
same moment.

usage: autoplay.py --build DIR [--games N] [--seed S] [--keep]
"""

import argparse
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile

COLUMNS, ROWS = 15, 8
EMPTY, CROSS = 1, 8
START, FINISH, PASS = 12, 16, 20
RIGHT, LEFT, DOWN, UP = 1, 2, 4, 8  # opening bits, also the way the liquid moves
STEP = {RIGHT: (1, 0), LEFT: (-1, 0), DOWN: (0, 1), UP: (0, -1)}
BACK = {RIGHT: LEFT, LEFT: RIGHT, DOWN: UP, UP: DOWN}
PIPE_OF_OPENINGS = {RIGHT | LEFT: 2, DOWN | UP: 3, LEFT | UP: 4, LEFT | DOWN: 5, RIGHT | UP: 6, RIGHT | DOWN: 7}
STRAIGHTS = (2, 3)

ABOUT, STAGE_CLEARED, NAME_ENTRY, HALL_OF_FAME, GAME_OVER = "dialog:203", "messagebox", "dialog:208", "dialog:207", "dialog:204"
SETUP_STEP_MS = 100  # how finely the end of a setup flight is looked for
SETUP_LONGEST_MS = 40000
LAY_MS = 200  # between pipes: the Next column's scroll (4 x 40 ms) must end first
FLOW_MS = 90000  # enough for the longest path at full speed; the box then waits


class SoakFailure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise SoakFailure(what)


class Game:
    """One game: its script so far and what the player expects."""

    def __init__(self, soak, number, stages_to_clear):
        self.soak = soak
        self.number = number
        self.stages_to_clear = stages_to_clear
        self.lines = []
        self.dumps = 0
        self.waited_ms = 0
        self.score = 0
        self.stage = 0
        self.stages_played = 0
        self.seed = 0
        self.about = None
        self.pending = []  # checks of dumps that the next run writes

    def add(self, *lines):
        for line in lines:
            if line.startswith("wait "):
                self.waited_ms += int(line.split()[1])
            self.lines.append(line)

    def dump_name(self, what):
        self.dumps += 1
        return f"g{self.number}_{self.dumps}_{what}.json"

    def dump(self, what):
        name = self.dump_name(what)
        self.add(f"dump {name}")
        return name


class Soak:
    def __init__(self, build, work, rng):
        self.program = os.path.join(build, "floxar")
        self.layout_tool = os.path.join(build, "floxar-layout")
        self.work = work
        self.config = os.path.join(work, "config")
        os.makedirs(self.config)
        self.rng = rng
        self.runs = 0
        self.games = 0
        self.stages = 0
        self.cleared = 0
        self.virtual_ms = 0
        # The table as the file should hold it: (score, stage, name), best first.
        self.table = [(0, 0, "")] * 5

    # -- running --------------------------------------------------------

    def run(self, lines, name, config):
        script = os.path.join(self.work, name + ".txt")
        with open(script, "w") as f:
            f.write("\n".join(lines) + "\n")
        env = dict(os.environ, XDG_CONFIG_HOME=config)
        self.runs += 1
        done = subprocess.run([self.program, "--headless", "--script", script], cwd=self.work, env=env,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=600)
        if done.returncode != 0:
            raise SoakFailure(f"{name}: exit status {done.returncode}\n{done.stderr}")
        return done

    def read_dump(self, name):
        with open(os.path.join(self.work, name)) as f:
            return json.load(f)

    def layout(self, seed, stage, pipes):
        out = subprocess.run([self.layout_tool, "--pipes", str(pipes), str(seed), str(stage)],
                             stdout=subprocess.PIPE, check=True, text=True).stdout
        return json.loads(out)

    # -- one game -------------------------------------------------------

    def play(self, number):
        game = Game(self, number, self.rng.choice([0, 0, 1, 1, 2, 3, 5]))
        game.about = game.dump("about")
        game.add("move 300 200")
        self.start_stage(game, "key Enter")
        while self.play_stage(game):
            self.start_stage(game, "key Enter")
        self.games += 1
        self.virtual_ms += game.waited_ms

    def start_stage(self, game, key):
        # The wall clock seeds the stage: set it just before the key that starts one.
        game.seed = self.rng.randrange(1 << 32)
        game.add(f"time {game.seed}", key)

    def checked_run(self, game, lines, name, config):
        self.run(lines, name, config)
        for check_dumps in game.pending:
            check_dumps()
        game.pending = []

    def setup_end(self, game):
        """Runs the game so far with a dump at every step of the setup flight,
        on a copy of the settings; the wait after which pipes can be laid."""
        probe = list(game.lines)
        names = []
        for i in range(SETUP_LONGEST_MS // SETUP_STEP_MS):
            name = f"g{game.number}_probe_{i}.json"
            names.append(name)
            probe += [f"wait {SETUP_STEP_MS}", f"dump {name}"]
        scratch = os.path.join(self.work, "probe-config")
        shutil.rmtree(scratch, ignore_errors=True)
        shutil.copytree(self.config, scratch)
        self.checked_run(game, probe, f"g{game.number}_probe", scratch)
        for i, name in enumerate(names):
            d = self.read_dump(name)
            if d["settingUp"] == 0 and d["queueScroll"] == -1:
                return (i + 1) * SETUP_STEP_MS, d
        raise SoakFailure(f"game {game.number}: the setup of stage {game.stage} never ended")

    def play_stage(self, game):
        """Plays the stage just started; True when it was cleared."""
        self.stages += 1
        game.stages_played += 1
        wait, ready = self.setup_end(game)
        if game.stages_played == 1:
            self.check_table(self.read_dump(game.about), f"game {game.number}: the table read at start-up")
        # In the same steps as the probe: where a wait ends can shift the
        # setup's ticks (one long wait ended the flight 100 ms later).
        game.add(*[f"wait {SETUP_STEP_MS}"] * (wait // SETUP_STEP_MS))
        foreseen = self.layout(game.seed & 0xFFFF, game.stage, 400)
        where = f"game {game.number} stage {game.stage} (seed {game.seed & 0xFFFF})"
        check(ready["stage"] == game.stage, f"{where}: the dump is at stage {ready['stage']}")
        check(ready["score"] == game.score, f"{where}: score {ready['score']} at the start, {game.score} expected")
        placed = [list(p) for p in ready["placements"][:ready["placementCount"]]]
        check(placed == foreseen["placements"], f"{where}: placements {placed}, foreseen {foreseen['placements']}")
        check(ready["queue"] == foreseen["pipes"][:6], f"{where}: queue {ready['queue']}, foreseen {foreseen['pipes'][:6]}")

        board = [[EMPTY] * ROWS for _ in range(COLUMNS)]
        for col, row, piece in foreseen["placements"]:
            board[col][row] = piece
        check([[cell[0] for cell in column] for column in ready["board"]] == board, f"{where}: the board is not the layout")

        liquids = sum(1 for _, _, piece in foreseen["placements"] if START <= piece < FINISH)
        paths = plan(board, liquids, self.rng)
        clear = paths is not None and game.stages_played <= game.stages_to_clear
        clicks = None
        if clear:
            clicks = lay(board, paths, None, foreseen["pipes"], self.rng)
            clear = clicks is not None
        if not clear:
            # A spill on purpose: with one liquid its path laid part way, so
            # that it spills on the first square left empty; with more, none.
            paths, spill_at = ([], None)
            whole = plan(board, 1, self.rng) if liquids == 1 else None
            if whole:
                pipes = [i for i, (_, piece, _) in enumerate(whole[0]) if piece is not None]
                cut = self.rng.choice(pipes)
                paths, spill_at = [whole[0][:cut]], whole[0][cut][0]
            clicks = lay(board, paths, spill_at, foreseen["pipes"], self.rng)
            if clicks is None:
                paths, clicks = [], []
        for col, row in clicks:
            game.add(f"click {32 * col + 28} {32 * row + 28}", f"wait {LAY_MS}")
        laid_dump = game.dump("laid")
        game.add("key A", f"wait {FLOW_MS}")
        end_dump = game.dump("end")
        entered = sum(len(path) for path in paths)
        need = {sq: piece for path in paths for sq, piece, _ in path if piece is not None}

        def check_laid():
            d = self.read_dump(laid_dump)
            for (col, row), piece in need.items():
                got = d["board"][col][row][0]
                check(got == piece or (piece in STRAIGHTS and got == CROSS), f"{where}: square ({col}, {row}) holds {got}, {piece} was laid")

        if clear:
            expected = (game.score + 2 * entered + 100) & 0xFFFF

            def check_cleared():
                check_laid()
                end = self.read_dump(end_dump)
                check(end["shell"]["focus"] == STAGE_CLEARED, f"{where}: the stage should be cleared, focus {end['shell']['focus']}")
                check(end["score"] == expected, f"{where}: score {end['score']} after clearing, {expected} expected "
                                                f"({entered} squares entered at double speed and the bonus)")

            # Checked after the next run, which plays these lines too.
            game.pending.append(check_cleared)
            game.score = expected
            game.stage = (game.stage + 1) % 16
            self.cleared += 1
            return True

        # The spill, and the name where the score earns a place.
        expected = (game.score + 2 * entered) & 0xFFFF
        rank = next((i for i, (score, _, _) in enumerate(self.table) if score < expected), None)
        name = f"Soak{game.number}{self.rng.choice(['', ' x', '-y'])}"
        named_dump = over_dump = None
        if rank is not None:
            game.add(f"type {name}", "key Enter")
            named_dump = game.dump("named")
            game.add("key Enter")
            over_dump = game.dump("over")
        game.add("key Esc")  # Exit in the Game over dialog
        self.checked_run(game, game.lines, f"g{game.number}_final", self.config)

        check_laid()
        end = self.read_dump(end_dump)
        check(end["score"] == expected, f"{where}: score {end['score']} after the spill, {expected} expected "
                                        f"({entered} squares entered at double speed)")
        if rank is None:
            check(end["shell"]["focus"] == GAME_OVER, f"{where}: no place in the table, yet focus {end['shell']['focus']}")
            return False
        check(end["shell"]["focus"] == NAME_ENTRY, f"{where}: a place in the table, yet focus {end['shell']['focus']}")
        self.table.insert(rank, (expected, game.stage, name))
        del self.table[5:]
        named = self.read_dump(named_dump)
        check(named["shell"]["focus"] == HALL_OF_FAME, f"{where}: after the name, focus {named['shell']['focus']}")
        self.check_table(named, f"{where}: the table after naming")
        check(self.read_dump(over_dump)["shell"]["focus"] == GAME_OVER, f"{where}: no Game over dialog")
        return False

    def check_table(self, d, what):
        got = list(zip(d["highScores"], d["highStages"], d["highNames"]))
        want = [tuple(e) for e in self.table]
        check(got == want, f"{what}: {got}, expected {want}")


def lay(board, paths, keep_empty, pipes, rng):
    """The squares to click, one for each pipe the queue offers, until every
    pipe square of the paths holds its pipe; None when the squares off the
    paths run out first."""
    need = {sq: piece for path in paths for sq, piece, _ in path if piece is not None}
    on_path = {sq for path in paths for sq, _, _ in path}
    junk = [(c, r) for c in range(COLUMNS) for r in range(ROWS)
            if board[c][r] == EMPTY and (c, r) not in on_path and (c, r) != keep_empty]
    rng.shuffle(junk)
    laid, clicks = set(), []
    for piece in pipes:
        if len(laid) == len(need):
            return clicks
        target = pick_square(need, laid, piece)
        if target is None:
            if not junk:
                return None
            target = junk.pop()
        else:
            laid.add(target)
        clicks.append(target)
    return None


def pick_square(need, laid, piece):
    for sq, wanted in need.items():
        if sq not in laid and (wanted == piece or (piece == CROSS and wanted in STRAIGHTS)):
            return sq
    return None


def find_route(board, used, first, first_dir, goal, goal_dir):
    """Pipe squares from `first` (entered moving first_dir) to the square from
    which the liquid leaves moving goal_dir into `goal`: [((col, row), piece, out_dir)]."""
    if first == goal:
        return [] if first_dir == goal_dir else None
    last = (goal[0] - STEP[goal_dir][0], goal[1] - STEP[goal_dir][1])

    def free(sq):
        c, r = sq
        return 0 <= c < COLUMNS and 0 <= r < ROWS and board[c][r] == EMPTY and sq not in used

    if not free(first) or not free(last):
        return None
    came = {first: None}
    queue = [first]
    for sq in queue:
        if sq == last:
            break
        for d, (dc, dr) in STEP.items():
            nxt = (sq[0] + dc, sq[1] + dr)
            if nxt not in came and free(nxt):
                came[nxt] = sq
                queue.append(nxt)
    if last not in came:
        return None
    squares = [last]
    while came[squares[-1]] is not None:
        squares.append(came[squares[-1]])
    squares.reverse()
    route = []
    moving = first_dir
    for i, sq in enumerate(squares):
        if i + 1 < len(squares):
            out = next(d for d, (dc, dr) in STEP.items() if (sq[0] + dc, sq[1] + dr) == squares[i + 1])
        else:
            out = goal_dir
        route.append((sq, PIPE_OF_OPENINGS[BACK[moving] | out], out))
        moving = out
    return route


def plan(board, liquids, rng):
    """A path for each liquid, squares not shared: a list per liquid of
    (square, pipe or None for a fixed piece, way out); None when none is found."""
    fixed = {}
    for c in range(COLUMNS):
        for r in range(ROWS):
            if board[c][r] >= START:
                fixed[board[c][r]] = (c, r)
    orders = [list(range(liquids))]
    for _ in range(6):
        order = list(range(liquids))
        rng.shuffle(order)
        orders.append(order)
    for order in orders:
        used = set()
        paths = {}
        for colour in order:
            path = route_liquid(board, used, fixed, colour)
            if path is None:
                break
            used |= {sq for sq, _, _ in path}
            paths[colour] = path
        else:
            return [paths[c] for c in range(liquids)]
    return None


def route_liquid(board, used, fixed, colour):
    start, finish = fixed[START + colour], fixed[FINISH + colour]
    first = (start[0] + 1, start[1])
    pass_sq = fixed.get(PASS + colour)
    if pass_sq is None:
        route = find_route(board, used, first, RIGHT, finish, RIGHT)
        return None if route is None else route + [(finish, None, RIGHT)]
    for way in (RIGHT, LEFT):
        to_pass = find_route(board, used, first, RIGHT, pass_sq, way)
        if to_pass is None:
            continue
        taken = used | {sq for sq, _, _ in to_pass}
        after = (pass_sq[0] + STEP[way][0], pass_sq[1] + STEP[way][1])
        to_finish = find_route(board, taken, after, way, finish, RIGHT)
        if to_finish is None:
            continue
        return to_pass + [(pass_sq, None, way)] + to_finish + [(finish, None, RIGHT)]
    return None


def main():
    parser = argparse.ArgumentParser(description="Plays whole games through the scripted runner and checks every dump.")
    parser.add_argument("--build", required=True, help="the build directory with floxar and floxar-layout")
    parser.add_argument("--games", type=int, default=3)
    parser.add_argument("--seed", type=int, default=None, help="the autoplayer's own choices (default: random)")
    parser.add_argument("--keep", action="store_true", help="keep the scripts and dumps")
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else random.randrange(1 << 31)
    work = tempfile.mkdtemp(prefix="floxar-soak-")
    soak = Soak(os.path.abspath(args.build), work, random.Random(seed))
    print(f"soak: {args.games} games, autoplayer seed {seed}, files in {work}", flush=True)
    failed = False
    try:
        for number in range(args.games):
            soak.play(number)
    except (SoakFailure, subprocess.SubprocessError, ValueError, KeyError) as e:
        print(f"soak FAILED (autoplayer seed {seed}, files kept in {work}): {e}", file=sys.stderr)
        failed = True
    print(f"soak: {soak.games} games, {soak.stages} stages ({soak.cleared} cleared), "
          f"{soak.virtual_ms / 3600000:.2f} virtual hours of waits, {soak.runs} program runs")
    if not failed and not args.keep:
        shutil.rmtree(work)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
