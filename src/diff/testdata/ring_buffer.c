/*
 * Keeps a byte queue in one heap array: reads start at head, and writes land at (head + len) %
 * cap, so with cap 4, head 3 and len 2 the next byte goes to index 1.
 */
#include <stdlib.h>
#include <string.h>

/* A fixed-capacity byte queue; writers block nothing, they just fail. */
struct ring {
    unsigned char *data;
    size_t cap, head, len;
};

int ring_init(struct ring *r, size_t cap) {
    r->data = malloc(cap);
    if (!r->data)
        return -1;
    r->cap = cap;
    r->head = r->len = 0;
    return 0;
}

size_t ring_write(struct ring *r, const void *src, size_t n) {
    const unsigned char *p = src;
    size_t done = 0;
    /* A full ring ends the loop early with a short count. With cap 0 the body never runs, so the
       modulo never divides by zero. */
    while (done < n && r->len < r->cap) {
        r->data[(r->head + r->len) % r->cap] = p[done++];
        r->len++;
    }
    return done;
}

size_t ring_read(struct ring *r, void *dst, size_t n) {
    unsigned char *p = dst;
    size_t done = 0;
    for (; done < n && r->len > 0; done++, r->len--) {
        p[done] = r->data[r->head];
        r->head = (r->head + 1) % r->cap;
    }
    return done;
}

void ring_free(struct ring *r) {
    free(r->data);
    memset(r, 0, sizeof *r);
}
