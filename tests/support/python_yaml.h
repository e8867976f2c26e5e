#pragma once
// Reads a YAML file with Python's yaml module (Debian's python3-yaml), as a JSON object.
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace kyr::test {

inline bool HavePythonYaml() {
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) return false;
    QProcess p;
    p.start(python, {QStringLiteral("-c"), QStringLiteral("import yaml")});
    return p.waitForFinished(30000) && p.exitCode() == 0;
}

// The file's content (a UTF-8 signature allowed); an empty object with `error` set when the
// parser refused it.
inline QJsonObject LoadYaml(const QString& path, QString* error = nullptr) {
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("python3")),
            {QStringLiteral("-c"),
             QStringLiteral("import json, sys, yaml\n"
                            "with open(sys.argv[1], encoding='utf-8-sig') as f:\n"
                            "    print(json.dumps(yaml.safe_load(f)))\n"),
             path});
    if (!p.waitForFinished(30000)) {
        if (error) *error = QStringLiteral("python3 did not finish");
        return {};
    }
    if (p.exitCode() != 0) {
        if (error) *error = QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

} // namespace kyr::test
