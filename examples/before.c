/*
 * Prints the sum of a fixed array, then that sum limited to 0..100.
 */
#include <stdio.h>

static int clamp(int value, int low, int high) {
    if (value < low) return low;
    if (value > high) return high;
    return value;
}

static int sum(const int *items, int count) {
    int total = 0;
    for (int i = 0; i < count; i++) {
        total += items[i];
    }
    return total;
}

static void report(const char *label, int value) {
    printf("%s: %d\n", label, value);
}

int main(void) {
    int items[] = {4, 8, 15, 16, 23, 42};
    /* Gives 6 here; it works only on a real array, since sizeof a pointer would ignore the
       elements. */
    int count = sizeof items / sizeof items[0];
    int total = sum(items, count);
    report("total", total);
    report("clamped", clamp(total, 0, 100));
    return 0;
}
