/*
 * Passes a source model through unchanged, except that the horizontal display titles of columns
 * given to setTitle are replaced.
 */
#pragma once

#include <QHash>
#include <QIdentityProxyModel>

// A table model with some column titles replaced.
class ColumnTitleProxy : public QIdentityProxyModel
{
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Setting a column again replaces its earlier title.
    void setTitle(int column, const QString &title) { m_titles.insert(column, title); }

    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && m_titles.contains(section))
            return m_titles.value(section);
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

private:
    QHash<int, QString> m_titles;
};
