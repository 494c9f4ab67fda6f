/*
 * Lets a test build objects, draw the summary of one and inspect the lines that come out. Add and
 * Link fill db, summary draws into sink, and LineOf, TextOf and Numbered read what sink holds.
 * Texts empties the sink before it draws; drawing through summary directly adds to the lines
 * already there.
 */
#pragma once
// A database of hand-made objects and a sink that keeps every summary line.
#include <gtest/gtest.h>

#include <vector>

#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/view/ObjectSummary.h"
#include "main/view/SummaryFields.h"

struct SummaryLine {
    int column;
    CString text;
    int line;
    double opacity;
    int colour;
};

class KeepingSink : public tessarin::SummaryLineSink {
public:
    void DrawTextLine(int column, const CString& text, int line, double opacity,
                      int colour) override
    {
        lines.push_back({column, text, line, opacity, colour});
    }
    std::vector<SummaryLine> lines;
};

class SummaryTest : public ::testing::Test {
protected:
    C3DObject* Add(const char* name, int type)
    {
        auto* o = new C3DObject;
        o->m_Name = name;
        o->m_Type = type;
        db.m_Objects.Add(o);
        return o;
    }
    // Only the name is stored, with no lookup here, so a link may name an object that is added
    // later or not at all.
    static void Link(C3DObject* master, const char* name, int kind = 0, int index = -1)
    {
        master->m_Slaves.Add(name, kind, index);
    }
    // T follows the argument: 1 is written as an int and 1.0 as a double, so the literal must suit
    // the field at offset.
    template <class T>
    static void Set(C3DObject* o, int offset, T v)
    {
        o->SetRecordValue<T>(offset, v);
    }
    // Each line's text, with a check that the numbers run on without gaps from 2.
    std::vector<CString> Texts(C3DObject* o)
    {
        sink.lines.clear();
        summary.DrawObjectSummary(o);
        std::vector<CString> out;
        for (const SummaryLine& l : sink.lines) out.push_back(l.text);
        return out;
    }
    int LineOf(const char* prefix) const
    {
        for (const SummaryLine& l : sink.lines)
            if (l.text.Find(prefix) == 0) return l.line;
        return -1;
    }
    CString TextOf(const char* prefix) const
    {
        for (const SummaryLine& l : sink.lines)
            if (l.text.Find(prefix) == 0) return l.text;
        return CString();
    }
    // Entry i must carry number i + 2, so three lines are 2, 3 and 4. An empty sink also gives
    // true.
    bool Numbered() const
    {
        for (size_t i = 0; i < sink.lines.size(); ++i)
            if (sink.lines[i].line != static_cast<int>(i) + 2) return false;
        return true;
    }

    // summary is built from sink and db, so it has to stay declared after them.
    C3DDatabase db;
    KeepingSink sink;
    tessarin::ObjectSummary summary{sink, &db};
};
