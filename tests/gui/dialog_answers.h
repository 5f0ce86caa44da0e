#pragma once
// A window test's answers to the dialogs it will meet, one a dialog, in order.

#include <QDialog>

#include <deque>
#include <functional>

namespace skelmar::test {

using DialogAnswers = std::deque<std::function<int(QDialog&)>>;

// The next answer given to `d`, or `otherwise` once none are left.
inline int answerNext(DialogAnswers& answers, QDialog& d, int otherwise)
{
    if (answers.empty())
        return otherwise;
    auto answer = std::move(answers.front());
    answers.pop_front();
    return answer(d);
}

} // namespace skelmar::test
