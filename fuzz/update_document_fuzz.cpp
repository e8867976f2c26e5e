// The update check's version document from the network (JSON with "ver", "descr",
// "fileurl"), and the server name from the settings file. Whatever the bytes: a document is
// taken only with all three texts, its question shows the description as given, versions
// compare consistently, and an address built from a server name names only the document.
#include <cstdint>

#include <QUrl>

#include "update_check.h"

using namespace kyr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 100000) return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto doc = ParseVersionDocument(bytes)) {
        if (!NewerVersionQuestion(*doc).contains(doc->descr)) __builtin_trap();
        if (CompareProgramVersions(doc->ver, doc->ver) != 0) __builtin_trap();
        const int a = CompareProgramVersions(doc->ver, QStringLiteral("1.2.3.4"));
        const int b = CompareProgramVersions(QStringLiteral("1.2.3.4"), doc->ver);
        if ((a > 0) != (b < 0) || (a == 0) != (b == 0)) __builtin_trap();
        (void)QUrl(doc->fileurl, QUrl::StrictMode).isValid();
    }
    const QUrl url = VersionDocumentUrl(QString::fromUtf8(bytes.left(300)));
    if (url.isValid()) {
        if (url.scheme() != QLatin1String("https") || url.host().isEmpty() || !url.userInfo().isEmpty() ||
            url.hasQuery() || url.hasFragment() || url.path() != QLatin1String(VersionDocumentPath))
            __builtin_trap();
    }
    return 0;
}
