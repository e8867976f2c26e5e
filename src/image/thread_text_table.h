#pragma once
// While a ThreadTextTable lives, Tr() and its shorthands (image/texts.h) in the calling
// thread read the given table instead of the program's: settings can be made in a language
// of their own (the panel simulator names a new configuration's lines in Polish) without
// switching, or signalling, the program's language.
namespace kyr {

class TextTable;

class ThreadTextTable {
public:
    explicit ThreadTextTable(const TextTable& table);
    ~ThreadTextTable();
    ThreadTextTable(const ThreadTextTable&) = delete;
    ThreadTextTable& operator=(const ThreadTextTable&) = delete;

private:
    const TextTable* previous_;
};

} // namespace kyr
