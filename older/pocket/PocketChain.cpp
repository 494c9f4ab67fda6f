// Greedy chaining: each step places the remaining piece whose end lies
// nearest to the chain's start or end.
#include "older/pocket/PocketChain.h"

#include "older/pocket/PocketUtil.h"

namespace tessarina {

PocketList* PocketChainNearest(PocketList* list, PocketEndFunction start, PocketEndFunction end,
                               int forwardOnly, PocketList* out, double* widestGap, void** before,
                               void** after)
{
    if (widestGap) *widestGap = 0.0;
    if (before) *before = nullptr;
    if (after) *after = nullptr;
    if (!list || !start || !end) return nullptr;
    const bool madeOut = out == nullptr;
    if (madeOut) out = PocketNewList();
    if (!out) return nullptr;
    PocketList* work = list;
    const bool madeWork = out == list;
    if (madeWork) {
        work = PocketNewList();
        if (!work) return nullptr;
        PocketListConcat(work, list);
    }
    if (work->head) {
        // The nodes move from the work list to the output: nothing to allocate.
        void* first = work->head->item;
        PocketListMoveRange(work, work->head, work->head->next, out);
        PocketPoint S, E;
        start(first, &S);
        end(first, &E);
        void* previous = first;
        double widest = 0.0;
        while (work->head) {
            PocketNode* best = nullptr;
            double bestDistance = 0.0;
            bool append = true;
            PocketPoint next = {0.0, 0.0};
            for (PocketNode* n = work->head; n; n = n->next) {
                PocketPoint s, e;
                start(n->item, &s);
                end(n->item, &e);
                struct Try {
                    double d;
                    bool append;
                    PocketPoint next;
                };
                const Try tries[4] = {{PocketDistance(&E, &s), true, e},
                                      {PocketDistance(&S, &e), false, s},
                                      {PocketDistance(&E, &e), true, s},
                                      {PocketDistance(&S, &s), false, e}};
                for (int k = 0; k < (forwardOnly ? 2 : 4); ++k) {
                    if (!best || tries[k].d < bestDistance) {
                        best = n;
                        bestDistance = tries[k].d;
                        append = tries[k].append;
                        next = tries[k].next;
                    }
                }
            }
            void* item = best->item;
            PocketListMoveRange(work, best, best->next, out);
            if (append) {
                E = next;
            } else {
                PocketListMoveToHead(out, out->tail);
                S = next;
            }
            if (bestDistance > widest) {
                widest = bestDistance;
                if (before) *before = previous;
                if (after) *after = item;
            }
            previous = item;
        }
        if (widestGap) *widestGap = widest;
    }
    if (madeWork) PocketDeleteList(work);
    return out;
}

PocketList* PocketChain(PocketList* list, PocketEndFunction start, PocketEndFunction end,
                        int forwardOnly, PocketList* out)
{
    return PocketChainNearest(list, start, end, forwardOnly, out, nullptr, nullptr, nullptr);
}

double PocketChainWidestGap(const PocketList* list, PocketEndFunction start, PocketEndFunction end,
                            void** before, void** after)
{
    PocketList* copy = PocketListShallowCopy(list);
    if (!copy) return 0.0;
    double gap = 0.0;
    // On success the chain is the copy itself; on failure the copy is intact.
    PocketChainNearest(copy, start, end, 0, copy, &gap, before, after);
    PocketDeleteList(copy);
    return gap;
}

}  // namespace tessarina
