/*
 * Holds translated texts per key, one entry per language, and an active language index that Lookup
 * reads; moving the index emits ChangeLanguage so owners can reread their texts.
 */
#include "LanguageTable.h"

#include <stdexcept>

LanguageTable::LanguageTable(const QStringList &languages, QObject *parent)
    : QObject(parent), m_languages(languages)
{
    // An empty list is refused so index 0, the initial active language, always exists.
    if (m_languages.isEmpty())
        throw std::invalid_argument("LanguageTable needs at least one language");
}

void LanguageTable::SetActiveLanguage(const QString &language)
{
    const qsizetype index = m_languages.indexOf(language);
    if (index < 0)
        throw std::invalid_argument("Unknown language: " + language.toStdString());
    if (index == m_active)
        return;
    m_active = index;
    emit ChangeLanguage();
}

void LanguageTable::AddKey(const QString &key, const QStringList &texts)
{
    if (texts.size() != m_languages.size())
        throw std::invalid_argument("Wrong number of texts for key " + key.toStdString());
    // A repeated key replaces its earlier texts.
    m_texts.insert(key, texts);
}

QString LanguageTable::Lookup(const QString &key) const
{
    const auto it = m_texts.constFind(key);
    return it == m_texts.constEnd() ? QString() : it->at(m_active);
}
