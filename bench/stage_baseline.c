/* The yardstick for stage generation: the same draws in the same order,
 * written as plainly as C allows, timed per layout attempt for each stage.
 *   stage_baseline [LAYOUTS]   prints "stage ns_per_attempt attempts_per_layout"
 * Times are CPU time, as Google Benchmark gives them for ours.
 * It checks two known layouts first and refuses to time a wrong algorithm. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum { COLS = 15, ROWS = 8, EMPTY = 0 };

static const int liquids[16] = {1, 1, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4};
static const int blocks9[16] = {2, 4, 2, 5, 7, 0, 1, 2, 3, 0, 2, 1, 1, 1, 2, 2};
static const int blocks10[16] = {0, 0, 0, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
static const int blocks11[16] = {0, 1, 0, 0, 1, 0, 1, 1, 2, 0, 1, 0, 0, 0, 1, 1};
static const int passes[16] = {0, 1, 0, 1, 2, 0, 1, 2, 3, 0, 0, 1, 2, 3, 3, 4};

static unsigned state;
static unsigned char board[COLS][ROWS];
static int list[16][3], count;

static int draw(int n) {
    state = state * 22695477u + 1u;
    return (int)(((state >> 16) & 0x7FFF) * (unsigned)n / 32768u);
}

static void place(int piece, int choices, int offset) {
    int c, r;
    do {
        c = draw(choices) + offset;
        r = draw(8);
    } while (board[c][r] != EMPTY);
    list[count][0] = c;
    list[count][1] = r;
    list[count][2] = piece;
    ++count;
    board[c][r] = (unsigned char)piece;
}

/* The columns in front of a piece's openings must be empty in rows r-1..r+1. */
static int roomy(int c, int r, const int* dcs, int n) {
    int y, i;
    for (y = r - 1; y <= r + 1; ++y) {
        if (y < 0 || y >= ROWS) continue;
        for (i = 0; i < n; ++i)
            if (board[c + dcs[i]][y] != EMPTY) return 0;
    }
    return 1;
}

static long layout(int stage) {
    static const int startRoom[] = {1, 2}, finishRoom[] = {-1, -2}, passRoom[] = {-2, -1, 1, 2};
    long attempts = 0;
    int i, ok;
    do {
        ++attempts;
        memset(board, 0, sizeof board);
        count = 0;
        for (i = 0; i < blocks9[stage]; ++i) place(9, 15, 0);
        for (i = 0; i < blocks10[stage]; ++i) place(10, 15, 0);
        for (i = 0; i < blocks11[stage]; ++i) place(11, 15, 0);
        for (i = 0; i < liquids[stage]; ++i) place(12 + i, 13, 0);
        for (i = 0; i < liquids[stage]; ++i) place(16 + i, 13, 2);
        for (i = 0; i < passes[stage]; ++i) place(20 + i, 9, 3);
        ok = 1;
        for (i = 0; i < count && ok; ++i) {
            const int p = list[i][2], c = list[i][0], r = list[i][1];
            if (p >= 12 && p < 16) ok = roomy(c, r, startRoom, 2);
            else if (p >= 16 && p < 20) ok = roomy(c, r, finishRoom, 2);
            else if (p >= 20) ok = roomy(c, r, passRoom, 4);
        }
    } while (!ok);
    return attempts;
}

static void seed(unsigned s) { state = s & 0xFFFFu; }

static int check(void) {
    static const int first[4][3] = {{10, 7, 9}, {4, 3, 9}, {1, 5, 12}, {9, 0, 16}};
    static const int crowded[16][3] = {{13, 1, 9}, {14, 1, 9}, {6, 6, 10}, {6, 3, 11}, {9, 5, 12}, {3, 0, 13}, {3, 2, 14}, {7, 7, 15},
                                       {2, 3, 16}, {9, 3, 17}, {12, 4, 18}, {3, 5, 19}, {6, 4, 20}, {9, 4, 21}, {10, 7, 22}, {6, 0, 23}};
    seed(1);
    if (layout(0) != 2 || count != 4 || memcmp(list, first, sizeof first) != 0) return 0;
    seed(100);
    layout(15);
    return count == 16 && memcmp(list, crowded, sizeof crowded) == 0;
}

int main(int argc, char** argv) {
    const int layouts = argc > 1 ? atoi(argv[1]) : 200;
    int stage, n;
    if (!check()) {
        fprintf(stderr, "stage_baseline: the known layouts came out wrong\n");
        return 1;
    }
    for (stage = 0; stage < 16; ++stage) {
        struct timespec t0, t1;
        long attempts = 0;
        const int runs = stage == 15 ? (layouts + 9) / 10 : layouts;
        long layouts_done = 0;
        double ns;
        /* The same RUNS layouts again until 50 ms have passed: a stage dealt
         * in one or two attempts is over in microseconds otherwise, and one
         * interruption would make its figure. */
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t0);
        do {
            for (n = 0; n < runs; ++n) {
                seed((unsigned)n);
                attempts += layout(stage);
            }
            layouts_done += runs;
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t1);
            ns = (t1.tv_sec - t0.tv_sec) * 1e9 + (t1.tv_nsec - t0.tv_nsec);
        } while (ns < 50e6);
        printf("%d %.2f %.1f\n", stage, ns / (double)attempts, (double)attempts / layouts_done);
    }
    return 0;
}
