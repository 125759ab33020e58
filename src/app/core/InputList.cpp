/*
 * Reads the selected input entries one after another into a single audio list and turns each load
 * result into going on, asking again or giving up. The window overload only copies the rows into
 * entries and hands them to the other overload, which holds the loop. There the flag ok decides
 * the outcome: once an entry leaves it false, the list is emptied and no later entry is read.
 */
#include "app/core/InputList.h"

#include "sonotool/Messages.h"
#include "sonotool/audio/FileFacts.h"
#include "sonotool/lists/MPEGAudioList.h"
#include "templates/GenerateHost.h"
#include "templates/Progress.h"

#include <algorithm>

namespace {
// Closes the reading window however the loading ends.
class TShownWhileLoading {
public:
    explicit TShownWhileLoading(TReadProgress& reading) : reading_(reading)
    {
        // Cleared before the window appears, so that a cancel left from an earlier load does not
        // end this one.
        reading_.ClearCancel();
        reading_.Show();
        reading_.Repaint();
    }
    ~TShownWhileLoading() { reading_.Close(); }
    TShownWhileLoading(const TShownWhileLoading&) = delete;
    TShownWhileLoading& operator=(const TShownWhileLoading&) = delete;

private:
    TReadProgress& reading_;
};
} // namespace

bool LoadInputList(const std::vector<TInputEntry>& entries, TMPEGAudioList& list, bool ignoreErrors,
                   TReadProgress& reading)
{
    TShownWhileLoading shown(reading);
    // Lives outside the loop so that one Ignore All answer covers all entries of this load.
    TIgnoreAllScope run;
    bool ok = true;
    bool first = true;
    // Points into entries, which must stay unchanged until the loop ends.
    std::vector<const TInputEntry*> selected;
    for (const TInputEntry& entry : entries)
        if (entry.Selected)
            selected.push_back(&entry);
    const auto count = static_cast<int>(selected.size());
    // The next entries come into the system's cache while one is read.
    TReadAhead::TPlan plan =
        list.PlanReads(selected.size(), [&selected](std::size_t i) { return selected[i]->Text; });
    int number = 0;
    for (const TInputEntry* selectedEntry : selected) {
        const TInputEntry& entry = *selectedEntry;
        // The plan counts from zero and the window from one: for the first of three entries,
        // Reached gets 0 and SetEntry gets 1 and 3.
        plan.Reached(static_cast<std::size_t>(number));
        reading.SetEntry(++number, count);
        TMsgAnswer answer = TMsgAnswer::OK;
        do {
            answer = TMsgAnswer::OK;
            // Reset on each try, so a retry is judged by its own result alone.
            ok = true;
            const int result = list.LoadFromFile(entry.Text);
            if (result == LoadDamaged) {
                ShowMessage(TMsgKind::Warning, TMsgButtons::OK, std::string(DamagedFileText) + entry.Text);
                // A later damaged entry only brings the warning, and what was loaded before it is
                // kept.
                if (first)
                    ok = false;
            } else if (result == LoadCancelled) {
                ok = false;
            } else if (result == LoadFailed && !ignoreErrors) {
                answer = ShowMessage(TMsgKind::Warning, TMsgButtons::CancelRetryIgnore,
                                     std::string(EntryErrorText) + entry.Text + "\r\n" +
                                         FileReadFailureReason(entry.Text));
                // Ignore goes on, also after the first entry.
                if (answer == TMsgAnswer::Cancel)
                    ok = false;
            }
        } while (answer == TMsgAnswer::Retry);
        first = false;
        if (!ok) {
            list.Clear();
            break;
        }
    }
    return ok;
}

bool LoadInputList(const TMainWindowState& window, TMPEGAudioList& list, bool ignoreErrors,
                   TReadProgress& reading)
{
    std::vector<TInputEntry> entries;
    entries.reserve(static_cast<size_t>(window.InputCount()));
    for (int row = 0; row < window.InputCount(); ++row)
        entries.push_back({window.InputText(row), window.InputSelected(row)});
    return LoadInputList(entries, list, ignoreErrors, reading);
}
