/*
 * Makes forming a block and deflating it one job for produceInOrder, with the text local to the
 * job, and marks block count - 1 as last so that it closes the stream.
 */
#include "OrderedDeflate.h"

#include "support/OrderedWork.h"

namespace pelgro::xlsx {

void deflateInOrder(int count, int threads, const std::function<void(int, std::string&)>& produce,
                    const std::function<void(const DeflatedBlock&)>& consume)
{
    produceInOrder<DeflatedBlock>(
        count, threads,
        [&](int index) {
            std::string data;
            produce(index, data);
            return deflateBlock(data, index == count - 1);
        },
        [&](DeflatedBlock& block) { consume(block); });
}

} // namespace pelgro::xlsx
