package retry

import (
	"context"
	"errors"
	"time"
)

// Policy says how often and how patiently an operation is retried.
type Policy struct {
	Attempts int
	Base     time.Duration
	Max      time.Duration
}

var ErrExhausted = errors.New("retry: attempts exhausted")

func (p Policy) delay(attempt int) time.Duration {
	d := p.Base << attempt
	if d <= 0 || d > p.Max {
		return p.Max
	}
	return d
}

// Do runs op until it succeeds, the attempts run out or ctx ends.
func Do(ctx context.Context, p Policy, op func(context.Context) error) error {
	var last error
	for attempt := 0; attempt < p.Attempts; attempt++ {
		if last = op(ctx); last == nil {
			return nil
		}
		select {
		case <-ctx.Done():
			return ctx.Err()
		case <-time.After(p.delay(attempt)):
		}
	}
	return errors.Join(ErrExhausted, last)
}
