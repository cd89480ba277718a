#pragma once

#include <functional>
#include <string>

#include "RawDeflate.h"

namespace pelgro::xlsx {

// Forms the blocks of one stream with produce(i, out) for i = 0 .. count - 1 and deflates
// them, on up to `threads` threads, handing them to consume strictly in order; the last
// block closes the stream. At most two blocks per thread wait at once, so memory stays
// bounded however long the stream. An exception thrown by produce surfaces when its
// block's turn comes, so the first failing block in order is the one reported; an
// exception from consume stops the rest.
void deflateInOrder(int count, int threads, const std::function<void(int, std::string&)>& produce,
                    const std::function<void(const DeflatedBlock&)>& consume);

} // namespace pelgro::xlsx
