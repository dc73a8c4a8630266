// "样本数据偏少": enrich every note first, or go on with the few enriched ones. Closing the
// question does neither.
import { Button } from "../../../ui/button";
import { Modal } from "../../../ui/modal";
import type { SampleQuestion } from "./use-blogger-detail";

export function SampleDialog({ question, onAnswer }: { question: SampleQuestion | null; onAnswer: (choice: "enrich" | "continue" | "dismiss") => void }) {
  return (
    <Modal
      open={question !== null}
      title="样本数据偏少"
      description={question ? `只有 ${question.enriched} 篇笔记有完整的互动数据，画像可能不够准确。建议先补全全部 ${question.all} 篇笔记的详情再分析。` : ""}
      onDismiss={() => onAnswer("dismiss")}
      width="wide"
    >
      {question && (
        <div className="flex gap-3">
          <Button variant="outline" className="flex-1" onClick={() => onAnswer("continue")}>
            用 {question.enriched} 篇继续
          </Button>
          <Button variant="info" className="flex-1" onClick={() => onAnswer("enrich")}>
            先补全 {question.all} 篇
          </Button>
        </div>
      )}
    </Modal>
  );
}
