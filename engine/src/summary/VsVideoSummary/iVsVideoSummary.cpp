/*
 * Creates and deletes summarizers behind the public interface and frees the summaries they
 * produce.
 */
#include "nuvorel/iVsVideoSummary.h"

#include "nuvorel/VsVideoSummary.h"
#include "services/heap.h"
#include "summary/linked.h"

iVsVideoSummary* iVsVideoSummary::getInstanceSummarizer() {
    struct Instance final : VsVideoSummary, nuvorel::HeapAllocated {};
    return new Instance;
}

VSError iVsVideoSummary::DeleteSummarizerInstance(iVsVideoSummary* summarizer) {
    if (summarizer == nullptr) return nuvorel::kMissingResource;
    delete summarizer;
    return nuvorel::kSuccess;
}

VSError iVsVideoSummary::freeVideoSummaryInfo(VsVideoSummaryInfo** info) {
    printf_vs("iVsVideoSummary: inside freeVideoSummaryInfo");
    if (info == nullptr || *info == nullptr) return nuvorel::kSuccess;
    // The body frees the node it stands on, which relies on Linked having fetched the next one
    // already. Clearing the caller's pointer afterwards makes a second call harmless.
    for (VsVideoSummaryList& chunk : nuvorel::Linked((*info)->first)) {
        vs_free(chunk.pcInpFileName);
        vs_free(&chunk);
    }
    vs_free(std::exchange(*info, nullptr));
    return nuvorel::kSuccess;
}
