#pragma once

// A validator that can say why it refused the last change of its edit, in
// the page's words, for the notice shown beside the edit (RefusalNotice).

#include <QString>

class RefusalSource
{
public:
    virtual ~RefusalSource() = default;
    // The notice for the change refused last (untranslated, context
    // "korvenaMain"); empty when none was.
    virtual QString refusal() const = 0;
};
