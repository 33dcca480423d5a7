#include "LocateIndex.h"

#include <algorithm>

namespace {

LocateIndex::Key keyOf(const Value &value)
{
    LocateIndex::Key key;
    key.kind = int(value.index());
    switch (value.index()) {
    case 1:
        key.text = std::get<QString>(value).toStdString();
        break;
    case 2:
        key.number = std::get<qint64>(value);
        break;
    case 3:
        key.number = std::get<bool>(value) ? 1 : 0;
        break;
    case 4:
        key.number = std::get<QDateTime>(value).toMSecsSinceEpoch();
        break;
    default:
        break;
    }
    return key;
}

} // namespace

void LocateIndex::add(const Value &value, Row *row)
{
    m_rows[keyOf(value)].append(row);
}

void LocateIndex::remove(const Value &value, Row *row)
{
    const auto it = m_rows.find(keyOf(value));
    if (it == m_rows.end())
        return;
    Rows &rows = it.value();
    rows.erase(std::remove(rows.begin(), rows.end(), row), rows.end());
    if (rows.isEmpty())
        m_rows.erase(it);
}

const LocateIndex::Rows *LocateIndex::find(const Value &value) const
{
    const auto it = m_rows.constFind(keyOf(value));
    return it == m_rows.cend() ? nullptr : &it.value();
}

size_t qHash(const LocateIndex::Key &key, size_t seed)
{
    return qHashMulti(seed, key.kind, key.number,
                      QByteArrayView(key.text.data(), qsizetype(key.text.size())));
}
