// "样本数据偏少": enrich every note first, or go on with the few enriched ones (when there are
// any). Closing the question does neither.
import { Button } from "../../../ui/button";
import { Modal } from "../../../ui/modal";
import type { SampleQuestion } from "./use-blogger-detail";

// Without a single enriched note there is nothing to go on with: enriching is the way.
function describe({ enriched, all }: SampleQuestion): string {
  if (enriched === 0) return `还没有笔记有完整的互动数据，无法分析。请先补全全部 ${all} 篇笔记的详情再分析。`;
  return `只有 ${enriched} 篇笔记有完整的互动数据，画像可能不够准确。建议先补全全部 ${all} 篇笔记的详情再分析。`;
}

export function SampleDialog({ question, onAnswer }: { question: SampleQuestion | null; onAnswer: (choice: "enrich" | "continue" | "dismiss") => void }) {
  return (
    <Modal
      open={question !== null}
      title="样本数据偏少"
      description={question ? describe(question) : ""}
      onDismiss={() => onAnswer("dismiss")}
      width="wide"
    >
      {question && (
        <div className="flex gap-3">
          {question.enriched > 0 && (
            <Button variant="outline" className="flex-1" onClick={() => onAnswer("continue")}>
              用 {question.enriched} 篇继续
            </Button>
          )}
          <Button variant="info" className="flex-1" onClick={() => onAnswer("enrich")}>
            先补全 {question.all} 篇
          </Button>
        </div>
      )}
    </Modal>
  );
}
