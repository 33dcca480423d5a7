/*
 * Appends rider-to-transponder link rows to a MemTable, looking up both fields once at
 * construction.
 */
#include "LinkWriter.h"

LinkWriter::LinkWriter(MemTable &links)
    : m_links(links), m_rider(links.FieldByName(QStringLiteral("riderid"))),
      m_code(links.FieldByName(QStringLiteral("transpondercode")))
{
}

void LinkWriter::Add(int riderId, QString code)
{
    // A failing row is cancelled and the error dropped, leaving the table out of insert state.
    try {
        m_links.Insert();
        m_rider.SetAsInteger(riderId);
        m_code.SetAsString(std::move(code));
        m_links.Post();
    } catch (const std::exception &) {
        m_links.Cancel();
    }
}
