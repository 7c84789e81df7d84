#pragma once
// Statement texts: named parameters and scripts.
#include <QString>
#include <QStringList>
#include <vector>

namespace db {

// A statement whose named parameters (:NAME; letters, digits, "_", "$") were replaced by
// "?". Names inside string literals, quoted identifiers and comments are left alone.
struct ParsedSql {
    QString text;
    // Distinct names in order of first use, spelled as first written (matched without case).
    QStringList names;
    // For each "?" of text, in order: the index of its name in names.
    std::vector<int> placeholders;
};

ParsedSql parseNamedParams(const QString& sql);

// Splits a script into statements at the terminator (";" at first), honouring "SET TERM x"
// and skipping terminators inside literals, quoted identifiers and comments. Statements
// are trimmed and given without their terminator; chunks of only blanks and comments are
// dropped.
QStringList splitScript(const QString& script);

// What a script runner does with one statement.
enum class ScriptCommand {
    Execute,      // plain SQL
    Skip,         // an interactive-tool setting, COMMIT, ROLLBACK, or CREATE DATABASE / CONNECT,
                  // which the connected database stands for
    Unsupported,  // DROP DATABASE, INPUT and other commands of the interactive tool
};
ScriptCommand classifyScriptStatement(const QString& statement);

} // namespace db
