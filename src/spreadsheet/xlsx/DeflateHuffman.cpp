#include "DeflateHuffman.h"

#include <algorithm>
#include <vector>

namespace pelgro::xlsx {

namespace {

struct Leaf {
    std::uint32_t frequency;
    int symbol;
};

// Huffman's lengths by the two-queue method: the leaves sorted by frequency form one queue,
// the merged nodes (created in order of weight) the other, so no heap is needed.
void huffmanDepths(const std::vector<Leaf>& leaves, std::vector<int>& depths)
{
    const int n = static_cast<int>(leaves.size());
    std::vector<std::uint64_t> weight(static_cast<std::size_t>(n - 1));
    // Nodes 0..n-1 are the leaves, n.. the merged nodes.
    std::vector<int> parent(static_cast<std::size_t>(2 * n - 1), -1);
    int nextLeaf = 0;
    int nextNode = 0;
    auto takeSmallest = [&](int created) {
        if (nextLeaf < n &&
            (nextNode >= created || leaves[static_cast<std::size_t>(nextLeaf)].frequency <=
                                        weight[static_cast<std::size_t>(nextNode)]))
            return nextLeaf++;
        return n + nextNode++;
    };
    auto weightOf = [&](int node) -> std::uint64_t {
        return node < n ? leaves[static_cast<std::size_t>(node)].frequency
                        : weight[static_cast<std::size_t>(node - n)];
    };
    for (int created = 0; created < n - 1; ++created) {
        const int a = takeSmallest(created);
        const int b = takeSmallest(created);
        weight[static_cast<std::size_t>(created)] = weightOf(a) + weightOf(b);
        parent[static_cast<std::size_t>(a)] = n + created;
        parent[static_cast<std::size_t>(b)] = n + created;
    }
    // A parent is always created after its children, so walking down from the root sees
    // every parent's depth before its children's.
    std::vector<int> depth(static_cast<std::size_t>(2 * n - 1), 0);
    for (int node = 2 * n - 3; node >= 0; --node)
        depth[static_cast<std::size_t>(node)] =
            depth[static_cast<std::size_t>(parent[static_cast<std::size_t>(node)])] + 1;
    depths.assign(depth.begin(), depth.begin() + n);
}

// Brings every length down to maxLength and the code back to complete. Clamping leaves the
// Kraft sum too large; lengthening the rarest symbols that still have room brings it to at
// most one; then shortening the longest code adds exactly the smallest unit the sum is a
// multiple of, so the sum lands on one exactly.
void limitLengths(const std::vector<Leaf>& leaves, std::vector<int>& depths, int maxLength)
{
    const std::uint64_t full = std::uint64_t{1} << maxLength;
    std::uint64_t kraft = 0;
    for (int& d : depths) {
        d = std::min(d, maxLength);
        kraft += std::uint64_t{1} << (maxLength - d);
    }
    const std::size_t n = leaves.size();
    // leaves are sorted from the rarest up.
    while (kraft > full) {
        for (std::size_t i = 0; i < n; ++i) {
            if (depths[i] < maxLength) {
                ++depths[i];
                kraft -= std::uint64_t{1} << (maxLength - depths[i]);
                break;
            }
        }
    }
    while (kraft < full) {
        const int longest = *std::max_element(depths.begin(), depths.end());
        for (std::size_t i = n; i-- > 0;) {
            if (depths[i] == longest) {
                kraft += std::uint64_t{1} << (maxLength - longest);
                --depths[i];
                break;
            }
        }
    }
}

} // namespace

void buildCodeLengths(const std::uint32_t* frequencies, int count, int maxLength,
                      std::uint8_t* lengths)
{
    std::vector<Leaf> leaves;
    for (int s = 0; s < count; ++s) {
        lengths[s] = 0;
        if (frequencies[s] != 0)
            leaves.push_back({frequencies[s], s});
    }
    if (leaves.size() < 2) {
        // One code of one bit is not complete; give a second symbol the other one.
        const int used = leaves.empty() ? 0 : leaves.front().symbol;
        lengths[used] = 1;
        lengths[used == 0 ? 1 : 0] = 1;
        return;
    }
    std::stable_sort(leaves.begin(), leaves.end(),
                     [](const Leaf& a, const Leaf& b) { return a.frequency < b.frequency; });
    std::vector<int> depths;
    huffmanDepths(leaves, depths);
    if (*std::max_element(depths.begin(), depths.end()) > maxLength)
        limitLengths(leaves, depths, maxLength);
    for (std::size_t i = 0; i < leaves.size(); ++i)
        lengths[leaves[i].symbol] = static_cast<std::uint8_t>(depths[i]);
}

void buildCanonicalCodes(const std::uint8_t* lengths, int count, std::uint16_t* codes)
{
    constexpr int kMaxBits = 15;
    int lengthCount[kMaxBits + 1] = {};
    for (int s = 0; s < count; ++s)
        ++lengthCount[lengths[s]];
    lengthCount[0] = 0;
    unsigned next[kMaxBits + 2] = {};
    unsigned code = 0;
    for (int bits = 1; bits <= kMaxBits; ++bits) {
        code = (code + static_cast<unsigned>(lengthCount[bits - 1])) << 1;
        next[bits] = code;
    }
    for (int s = 0; s < count; ++s) {
        const int bits = lengths[s];
        if (bits == 0) {
            codes[s] = 0;
            continue;
        }
        const unsigned c = next[bits]++;
        unsigned reversed = 0;
        for (int b = 0; b < bits; ++b)
            reversed |= ((c >> b) & 1u) << (bits - 1 - b);
        codes[s] = static_cast<std::uint16_t>(reversed);
    }
}

} // namespace pelgro::xlsx
