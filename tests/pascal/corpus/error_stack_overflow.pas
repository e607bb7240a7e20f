program ErrorStackOverflow;
{ A recursion without an end: Free Pascal's stack overflow, error 202, at
  the line of the recursive call. }
var
  deepest: integer;

procedure Down(n: integer);
var
  cells: array[1..50] of integer;
begin
  cells[1] := n;
  deepest := cells[1];
  Down(n + 1);
end;

begin
  writeln('going down');
  Down(1);
  writeln('never');
end.
