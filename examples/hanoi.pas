{ Ханойские башни: переложить 3 диска со стержня 1 на стержень 3,
  перекладывая по одному диску и не кладя больший на меньший. }
program hanoi;
var
  moves: integer;

procedure MoveDisks(n, from, onto, spare: integer);
begin
  if n > 0 then
  begin
    MoveDisks(n - 1, from, spare, onto);
    moves := moves + 1;
    writeln(moves, ': диск ', n, ' со стержня ', from, ' на ', onto);
    MoveDisks(n - 1, spare, onto, from);
  end;
end;

begin
  moves := 0;
  MoveDisks(3, 1, 3, 2);
  writeln('Всего ходов: ', moves);
end.
