#include "logic/output/SaveFile.h"

SaveResult saveBytes(const QString& path, const QByteArray& bytes) {
    return replaceFile(path, bytes, InPlace::WhenTheBytesFit);
}
