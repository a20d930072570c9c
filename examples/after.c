/*
 * Prints the count and sum of a fixed array, then the sum limited to a range, one labelled line
 * each.
 */
#include <stdio.h>

static int sum(const int *items, int count) {
    int acc = 0;
    for (int i = 0; i < count; i++) {
        acc += items[i];
    }
    return acc;
}

static void report(const char *label, int value) {
    printf("%s: %d\n", label, value);
}

static int clamp(int value, int low, int high) {
    if (value < low) return low;
    if (value > high) return high;
    return value;
}

int main(void) {
    int items[] = {4, 8, 15, 16, 23, 42};
    int count = sizeof items / sizeof items[0];
    int total = sum(items, count);
    report("count", count);
    report("total", total);
    /* The total is 108, so the upper bound applies and 100 is printed. */
    report("clamped", clamp(total, 0, 100));
    return 0;
}
