#!/usr/bin/env python3
"""A soak: an autoplayer plays whole games through the scripted runner.

Each game is one program run. floxar-solve plays its stages in memory with the
game's own rules and writes the clicks that clear them; the first game clears
every stage and the sixteenth's wrap to the first, the others a few. Then a
stage is spilt on purpose (nothing laid) and the result named where it earns a
place. Every stage-cleared box is checked: its own text, the stage it leads
to and the score floxar-solve foresaw. So is the table of best results, against
the results of the games before (all games of a soak share one settings
directory, so the table also goes through the file). Any line the program
writes on standard error fails the soak.

usage: autoplay.py --build DIR [--games N] [--seed S] [--keep]
"""

import argparse
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

STAGES = 16
STAGE_CLEARED_TEXT = "Stage cleared! Are you ready for the next stage?"
NAME_ENTRY, HALL_OF_FAME, GAME_OVER = "dialog:208", "dialog:207", "dialog:204"
SETUP_MS = 20000  # longer than any setup flight; the liquids wait 20 s more after it
SPILL_MS = 10000  # accelerated, the first liquid spills in under a second; then the tune


class SoakFailure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise SoakFailure(what)


class Soak:
    def __init__(self, build, work, rng):
        self.program = os.path.join(build, "floxar")
        self.solver = os.path.join(build, "floxar-solve")
        self.work = work
        self.config = os.path.join(work, "config")
        os.makedirs(self.config)
        self.rng = rng
        self.games = 0
        self.stages = 0
        self.cleared = 0
        self.wrapped = 0
        self.virtual_ms = 0
        # The table as the file should hold it: (score, stage, name), best first.
        self.table = [(0, 0, "")] * 5

    def solve(self, seed, stages):
        done = subprocess.run([self.solver, str(seed), str(stages)], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              text=True, timeout=600)
        if done.returncode != 0:
            return None
        check(not done.stderr, f"floxar-solve {seed} {stages} wrote on standard error: {done.stderr}")
        return done.stdout.splitlines()

    def run(self, lines, name):
        script = os.path.join(self.work, name + ".txt")
        with open(script, "w") as f:
            f.write("\n".join(lines) + "\n")
        env = dict(os.environ, XDG_CONFIG_HOME=self.config)
        done = subprocess.run([self.program, "--headless", "--script", script], cwd=self.work, env=env,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=3600)
        check(done.returncode == 0, f"{name}: exit status {done.returncode}\n{done.stderr}")
        check(not done.stderr, f"{name}: the program wrote on standard error:\n{done.stderr}")
        self.virtual_ms += sum(int(line.split()[1]) for line in lines if line.startswith("wait "))

    def dump(self, name):
        with open(os.path.join(self.work, name)) as f:
            return json.load(f)

    def play(self, number, to_clear):
        """One game: `to_clear` stages cleared, then one spilt."""
        name = f"g{number}"
        lines = [f"dump {name}_about.json", "move 300 200"]
        cleared = []  # (dump, stage it leads to, score foreseen)
        seed = self.rng.randrange(1 << 16)
        if to_clear:
            solved = None
            while solved is None:  # the first stage is the seed's: not every one has a way through
                solved = self.solve(seed, to_clear)
                seed = (seed + 1) & 0xFFFF
            for line in solved:
                lines.append(line)
                found = re.match(r"# stage (\d+) cleared: score (\d+)", line)
                if found:
                    n, score = int(found.group(1)), int(found.group(2))
                    cleared.append((f"{name}_cleared_{n}.json", n % STAGES, score))
                    lines.append(f"dump {cleared[-1][0]}")
            seed = self.rng.randrange(1 << 32)
        score = cleared[-1][2] if cleared else 0
        stage = len(cleared) % STAGES
        # The spill: the next stage dealt, nothing laid, the liquids let go at once.
        lines += [f"time {seed}", "key Enter", f"wait {SETUP_MS}", "key A", f"wait {SPILL_MS}", f"dump {name}_end.json"]
        rank = next((i for i, (best, _, _) in enumerate(self.table) if best < score), None)
        player = f"Soak{number}{self.rng.choice(['', ' x', '-y'])}"
        if rank is not None:
            lines += [f"type {player}", "key Enter", f"dump {name}_named.json", "key Enter", f"dump {name}_over.json"]
        lines.append("key Esc")  # Exit in the Game over dialog
        self.run(lines, name)

        self.check_table(self.dump(f"{name}_about.json"), f"game {number}: the table read at start-up")
        for dump, leads_to, foreseen in cleared:
            d = self.dump(dump)
            where = f"game {number}, the box before stage {leads_to + 1}"
            check(d["shell"]["focus"] == "messagebox", f"{where}: focus {d['shell']['focus']}, not the stage-cleared box")
            text = " ".join((d["shell"]["message"] or "").split())
            check(text == STAGE_CLEARED_TEXT, f"{where}: the box says {d['shell']['message']!r}")
            check(d["stage"] == leads_to, f"{where}: the game is at stage {d['stage'] + 1}")
            check(d["score"] == foreseen, f"{where}: score {d['score']}, floxar-solve foresaw {foreseen}")
        self.stages += len(cleared) + 1
        self.cleared += len(cleared)
        self.wrapped += len(cleared) // STAGES

        end = self.dump(f"{name}_end.json")
        where = f"game {number}, the spill at stage {stage + 1}"
        check(end["stage"] == stage and end["score"] == score, f"{where}: stage {end['stage'] + 1} score {end['score']}, "
                                                              f"stage {stage + 1} score {score} expected")
        self.games += 1
        if rank is None:
            check(end["shell"]["focus"] == GAME_OVER, f"{where}: no place in the table, yet focus {end['shell']['focus']}")
            return
        check(end["shell"]["focus"] == NAME_ENTRY, f"{where}: a place in the table, yet focus {end['shell']['focus']}")
        self.table.insert(rank, (score, stage, player))
        del self.table[5:]
        named = self.dump(f"{name}_named.json")
        check(named["shell"]["focus"] == HALL_OF_FAME, f"{where}: after the name, focus {named['shell']['focus']}")
        self.check_table(named, f"{where}: the table after naming")
        check(self.dump(f"{name}_over.json")["shell"]["focus"] == GAME_OVER, f"{where}: no Game over dialog")

    def check_table(self, d, what):
        got = list(zip(d["highScores"], d["highStages"], d["highNames"]))
        want = [tuple(e) for e in self.table]
        check(got == want, f"{what}: {got}, expected {want}")


def main():
    parser = argparse.ArgumentParser(description="Plays whole games through the scripted runner and checks every dump.")
    parser.add_argument("--build", required=True, help="the build directory with floxar and floxar-solve")
    parser.add_argument("--games", type=int, default=3)
    parser.add_argument("--seed", type=int, default=None, help="the autoplayer's own choices (default: random)")
    parser.add_argument("--keep", action="store_true", help="keep the scripts and dumps")
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else random.randrange(1 << 31)
    work = tempfile.mkdtemp(prefix="floxar-soak-")
    rng = random.Random(seed)
    soak = Soak(os.path.abspath(args.build), work, rng)
    print(f"soak: {args.games} games, autoplayer seed {seed}, files in {work}", flush=True)
    failed = False
    try:
        for number in range(args.games):
            # The first game plays every stage and the wrap to the first.
            soak.play(number, STAGES + 1 if number == 0 else rng.choice([0, 1, 1, 2, 3, 5, 8]))
    except (SoakFailure, subprocess.SubprocessError, ValueError, KeyError) as e:
        print(f"soak FAILED (autoplayer seed {seed}, files kept in {work}): {e}", file=sys.stderr)
        failed = True
    print(f"soak: {soak.games} games, {soak.stages} stages ({soak.cleared} cleared, {soak.wrapped} wraps to the first), "
          f"{soak.virtual_ms / 3600000:.2f} virtual hours of waits")
    if not failed and not args.keep:
        shutil.rmtree(work)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
