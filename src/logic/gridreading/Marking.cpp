#include "logic/gridreading/Marking.h"

#include "logic/gridreading/CutReading.h"
#include "logic/gridreading/PicturePlan.h"

Marking markPicture(const QImage& picture, const QList<ClueEntry>& across,
                    const QList<ClueEntry>& down,
                    const std::function<bool(const GridReading&)>& acceptCut) {
    CutReading<GridReading> read = readOfferingCut(picture, &readGrid, acceptCut);
    Marking marking;
    marking.picture = std::move(read.picture);
    marking.cut = read.cut;
    marking.reading = std::move(read.reading);
    if (read.declined) {
        marking.refusal = MarkingRefusal::CutDeclined;
        return marking;
    }
    if (!marking.reading.ok()) {
        marking.refusal = MarkingRefusal::Reading;
        return marking;
    }
    // The cut grid is measured from its own edges; one that still does not fill its picture
    // would place every word in the wrong cells.
    if (!marking.reading.geometry || !marking.reading.geometry->fillsPicture()) {
        marking.refusal = MarkingRefusal::CutFailed;
        return marking;
    }
    marking.counts = marking.reading.geometry->counts;
    // The numbers printed in the cells must confirm every start the plan makes.
    marking.plan = planFromPicture(marking.picture, marking.reading, across, down);
    marking.refusal = MarkingRefusal::None;
    return marking;
}
