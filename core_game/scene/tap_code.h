#pragma once
// The code a tap runs is laid out side by side by the release link: cmake/tap_code_order.txt
// lists it between two marks, qb_tap_code_begin and qb_tap_code_end. After a drawn frame or a
// level's layout that code is far from the core; strewn over the binary, fetching it line by
// line cost a tap more than its work. The benchmarks show the span between the marks, so a
// list gone stale shows as a span that shrank.

namespace qb {

/// How many bytes of code lie between the marks: a few (or 0) when the link did not lay the
/// tap's code out between them.
unsigned long TapCodeBytes();

}  // namespace qb
