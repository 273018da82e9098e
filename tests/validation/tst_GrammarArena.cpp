#include "validation/GrammarArena.h"

#include <QRandomGenerator>
#include <QTest>

#include <cstdint>
#include <cstring>
#include <vector>

// The memory of a grammar read back from the store: every block Xerces holds keeps its bytes
// however many blocks of any size come and go around it, and a block given back is handed out
// again rather than left unused.
class tst_GrammarArena : public QObject
{
    Q_OBJECT

private slots:
    void blocksKeepTheirBytes();
    void blockGivenBackIsReused();
};

namespace {

struct Block
{
    unsigned char* bytes;
    std::size_t size;
    unsigned char fill;
};

bool intact(const Block& block)
{
    for (std::size_t i = 0; i < block.size; ++i) {
        if (block.bytes[i] != block.fill)
            return false;
    }
    return true;
}

} // namespace

void tst_GrammarArena::blocksKeepTheirBytes()
{
    GrammarArena arena;
    QRandomGenerator random(2621);
    std::vector<Block> live;
    // Past a chunk's size several times, with sizes on both sides of the largest kept by size,
    // none at all included.
    for (int round = 0; round < 40000; ++round) {
        if (!live.empty() && random.bounded(3) == 0) {
            const std::size_t at = random.bounded(quint32(live.size()));
            QVERIFY(intact(live[at]));
            arena.deallocate(live[at].bytes);
            live[at] = live.back();
            live.pop_back();
            continue;
        }
        const std::size_t size =
            random.bounded(8) == 0 ? random.bounded(1000, 9000) : random.bounded(0, 300);
        auto* bytes = static_cast<unsigned char*>(arena.allocate(size));
        QVERIFY(bytes);
        QCOMPARE(reinterpret_cast<std::uintptr_t>(bytes) % 8, std::uintptr_t(0));
        const auto fill = static_cast<unsigned char>(round);
        std::memset(bytes, fill, size);
        live.push_back({bytes, size, fill});
    }
    for (const Block& block : live)
        QVERIFY(intact(block));
    arena.deallocate(nullptr);
}

void tst_GrammarArena::blockGivenBackIsReused()
{
    GrammarArena arena;
    void* first = arena.allocate(40);
    arena.allocate(40);
    arena.deallocate(first);
    // Sizes that round to the same eight bytes share what is given back.
    QCOMPARE(arena.allocate(37), first);
}

QTEST_GUILESS_MAIN(tst_GrammarArena)
#include "tst_GrammarArena.moc"
